// What a reader sees of a document without a renderer: the body's text, as innerText gives it.

#include "HtmlDocument.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The visible text's lines, each trimmed, empty ones left out: how many breaks a block makes is
// of no account, where they fall is.
QStringList visibleLines(const char *html)
{
    const std::optional<QString> text = HtmlDocument::parse(QString::fromUtf8(html), *WebUrl::parse(QStringLiteral("http://site.test/")),
                                                            "UTF-8", HtmlDocument::Text::Read)
                                            .visibleText;
    if (!text)
        return {QStringLiteral("<none>")};
    QStringList lines;
    for (const QString &line : text->split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

TEST(HtmlTextTest, TheBodysTextWithoutWhatNoReaderSees)
{
    const struct {
        const char *html;
        QStringList lines;
    } cases[] = {
        {"<title>Title</title><p>Body</p>", {"Body"}},
        {"<head><style>p{}</style><script>var x = 1;</script></head><body>a<script>b()</script>c"
         "<noscript>enable scripts</noscript><template><p>t</p></template><style>q{}</style>d</body>",
         {"acd"}},
        {"<p>shown</p><p hidden>not shown</p><div hidden><p>nor this</p></div>", {"shown"}},
        {"<textarea>typed</textarea><iframe>fallback</iframe>x", {"x"}},
        {"one<!-- a comment -->two &amp; three&nbsp;four <img alt=\"picture\" src=\"p.png\">", {"onetwo & three\u00a0four"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(visibleLines(c.html), c.lines) << c.html;
}

TEST(HtmlTextTest, BlocksBreakLinesAndCellsAreSetApartAsInnerTextDoes)
{
    const struct {
        const char *html;
        QStringList lines;
    } cases[] = {
        {"<div>a</div><div>b</div>", {"a", "b"}},
        {"<span>a</span><span>b</span>", {"ab"}},  // inline elements join
        {"a<br>b", {"a", "b"}},
        {"<ul><li>one</li><li>two</li></ul><h2>Head</h2>tail", {"one", "two", "Head", "tail"}},
        {"<table><tr><td>k</td><td>v</td></tr><tr><th>x</th></tr></table>", {"k\tv", "x"}},
        // White space in the source is one blank outside preformatted text, kept inside it.
        {"<p>one\ntwo\r\n  three</p>", {"one two three"}},
        {"<pre>one\n  two  three</pre>", {"one", "two  three"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(visibleLines(c.html), c.lines) << c.html;
}

TEST(HtmlTextTest, TheTextIsReadOnlyWhenAskedFor)
{
    EXPECT_FALSE(HtmlDocument::parse(QStringLiteral("<p>x</p>"), WebUrl(), "UTF-8").visibleText.has_value());
}

} // namespace
