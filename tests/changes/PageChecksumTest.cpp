/*
 * Pins down which changes to a page's text alter its checksum and which do not. The checksums are
 * compared with each other and never with a fixed number, so no hash value is laid down here.
 * Patterns given to the constructor mark text that must not count, and patternError() tells
 * whether a pattern can be used.
 */
#include "PageChecksum.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(PageChecksum, OnlyTheWordsAndTheirOrderCount)
{
    const PageChecksum checksum;
    const quint64 base = checksum.of(QStringLiteral("Hello world\nSecond line"));
    EXPECT_EQ(checksum.of(QStringLiteral("Hello world Second line")), base);   // a line break is a blank
    EXPECT_EQ(checksum.of(QStringLiteral("Hello\nworld\nSecond\nline")), base);
    EXPECT_NE(checksum.of(QStringLiteral("Hello world\nSecond lines")), base);
    EXPECT_NE(checksum.of(QStringLiteral("world Hello\nSecond line")), base);
    EXPECT_NE(checksum.of(QStringLiteral("Helloworld\nSecond line")), base);   // words joined
    EXPECT_NE(checksum.of(QStringLiteral("hello world\nSecond line")), base);  // case counts
}

TEST(PageChecksum, ALineBreakAnywhereCountsAsABlank)
{
    // Every place in the 64-bit words the text is hashed in, and in the tail after them.
    const QString words = QStringLiteral("ab cd ef gh ij kl mn");
    // The blanks are at 2, 5, 8, 11, 14 and 17. Their distance of three puts them at different
    // places within the hashed words.
    for (qsizetype at = 0; at < words.size(); ++at) {
        if (words[at] != u' ')
            continue;
        QString broken = words;
        broken[at] = u'\n';
        EXPECT_EQ(PageChecksum().of(broken), PageChecksum().of(words)) << at;
        // The counterpart to the check above: a letter in the blank's place must alter the
        // checksum, or the equality could hold merely because that place is not hashed.
        QString other = words;
        other[at] = u'x';
        EXPECT_NE(PageChecksum().of(other), PageChecksum().of(words)) << at;
    }
}

TEST(PageChecksum, APatternThatMatchesNothingChangesNoChecksum)
{
    // If the two disagreed, adding a pattern that matches nothing would make untouched pages count
    // as changed.
    const PageChecksum plain, patterned({QStringLiteral("nowhere in these texts")});
    for (const char *text : {"", "one", "one two\nthree", "a b c\nd\ne f"})
        EXPECT_EQ(patterned.of(QString::fromUtf8(text)), plain.of(QString::fromUtf8(text))) << text;
}

TEST(PageChecksum, IgnoredPartsNeverCount)
{
    // The first pattern takes a date anywhere in a line, the second a whole line. So 2024-01-31
    // and 2025-12-01 count the same, as do 17 and 9999.
    const PageChecksum checksum({QStringLiteral(R"(\d{4}-\d\d-\d\d)"), QStringLiteral(R"(^Visitors: \d+$)")});
    const quint64 base = checksum.of(QStringLiteral("News of 2024-01-31 today\nVisitors: 17\nBody"));
    EXPECT_EQ(checksum.of(QStringLiteral("News of 2025-12-01 today\nVisitors: 9999\nBody")), base);
    // ^ and $ hold at every line: a counter inside a sentence is no "Visitors:" line.
    EXPECT_NE(checksum.of(QStringLiteral("News of 2024-01-31 today\nVisitors: 18 today\nBody")),
              checksum.of(QStringLiteral("News of 2024-01-31 today\nVisitors: 17 today\nBody")));
    EXPECT_NE(checksum.of(QStringLiteral("News of 2024-01-31 today\nVisitors: 17\nOther body")), base);
    // Without the patterns the same texts differ.
    EXPECT_NE(PageChecksum().of(QStringLiteral("News of 2024-01-31 today")),
              PageChecksum().of(QStringLiteral("News of 2025-12-01 today")));
}

TEST(PageChecksum, AnInvalidPatternIsNamedWithItsError)
{
    // An empty result means the pattern is valid.
    EXPECT_TRUE(PageChecksum::patternError(QStringLiteral("a+b")).isEmpty());
    const QString error = PageChecksum::patternError(QStringLiteral("(unclosed"));
    EXPECT_TRUE(error.contains(QStringLiteral("\"(unclosed\" is no valid regular expression"))) << error.toStdString();
}

} // namespace
