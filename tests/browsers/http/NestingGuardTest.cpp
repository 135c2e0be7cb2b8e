// The estimate that keeps a hostile page from stalling the parser, and keeps ordinary pages in.

#include "NestingGuard.h"

#include <gtest/gtest.h>

namespace {

// Reserves the full length first, so the appends fill one buffer instead of growing it: "<div>"
// 100000 times is 5 * 100000 = 500000 characters.
QString repeated(const QString &piece, int times)
{
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Only the first case opens elements inside one another without end. The second has 200000 start
// tags, twice as many as the first, yet must pass, so counting start tags is not enough: end tags,
// void elements, implied closings and the contents of scripts and comments all have to be told
// apart.
TEST(NestingGuardTest, DeepNestingIsCaughtAndOrdinaryPagesPass)
{
    const struct {
        const char *what;
        QString html;
        bool tooDeep;
    } cases[] = {
        {"a hundred thousand nested divs", repeated(QStringLiteral("<div>"), 100000), true},
        {"nested spans closed each time", repeated(QStringLiteral("<div><span>x</span></div>"), 100000), false},
        {"paragraphs and list items never closed",
         QStringLiteral("<ul>") + repeated(QStringLiteral("<li><p>item <b>bold</b> text"), 60000), false},
        {"table cells never closed", QStringLiteral("<table>") + repeated(QStringLiteral("<tr><td>a<td>b"), 60000), false},
        {"void elements", repeated(QStringLiteral("<br><img src=x><input name=a>"), 100000), false},
        {"tags inside a script or a comment",
         QStringLiteral("<script>") + repeated(QStringLiteral("<div>"), 100000) + QStringLiteral("</script><!--")
             + repeated(QStringLiteral("<div>"), 100000) + QStringLiteral("-->"),
         false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NestingGuard::tooDeeplyNested(c.html), c.tooDeep) << c.what;
}

} // namespace
