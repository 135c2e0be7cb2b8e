// The links read from the tokens alone (HtmlDocument::scanLinks) against those of the whole parse:
// wherever the scan answers, it answers the same; where the tree changes the links, it does not
// answer.

#include "HtmlDocument.h"
#include "HtmlReferences.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const WebUrl kScannedPage = *WebUrl::parse(QStringLiteral("http://site.test/dir/page.html"));

std::optional<QStringList> scan(const QString &html)
{
    return HtmlDocument::scanLinks(html.toUtf8(), kScannedPage, "UTF-8");
}

QStringList parsed(const QString &html)
{
    return HtmlDocument::parse(html, kScannedPage, "UTF-8").links;
}

TEST(HtmlLinkScanTest, ReadsThePagesACrawlMostlyMeetsAsTheParseDoes)
{
    const char *cases[] = {
        "<!DOCTYPE html><html><head><title>a <a href=x> b</title><base href=\"/base/\"></head><body>"
        "<ul><li><a href=\"one.html\">1</a><li><a href='two.html'>2</a></ul><p>Mail <a href=mailto:a@b.test>me</a>"
        "<map><area href=\"/area\"></map></body></html>",
        "<a href=\"x\"><b>bold</b> <img src=i.png> <span><em>e</em></span></a><p><a HREF=\"Y\">y</A>",
        "<script>var s = '<a href=\"no\">'; document.write('</scr' + 'ipt>');</script><a href=yes>",
        "<script><!-- var a = '<a href=no>'; //--></script><a href=after-escape>",
        "<style>a[href=\"no\"] {}</style><textarea><a href=no></textarea><a href=\"ok\">",
        "<!-- <a href=no> --><!--> <a href=a1></a><!---> <a href=a2></a><!-- x --!> <a href=a3></a><? <a href=no ?>"
        "<a href=a4></a><!-- <!-- --> <a href=a5>",
        "<a href=\"1\" href=\"2\">first wins</a><a name=x>none</a><a href>empty</a><a href=>missing</a>",
        "<a href=\"q?a=1&amp;b=2&c=3&copy=4&lang=en\">r</a><a href='&lt;&#65;&#x42;&quot;'>s</a>",
        "<a href=\"line\r\nbreak\rs\">t</a><a\thref\n=\n\"spaced\"\n>u</a><a href=x/>v</a>",
        "<p>a <b>b <i>c</p> d</b> e</i> <a href=after-misnesting>f</a>",
        "<div><a href=1>1</a></div></div></p><a href=2>2</a></body></html><a href=3>3</a>",
    };
    for (const char *html : cases) {
        const std::optional<QStringList> links = scan(QString::fromUtf8(html));
        ASSERT_TRUE(links.has_value()) << html;
        EXPECT_EQ(*links, parsed(QString::fromUtf8(html))) << html;
    }
}

TEST(HtmlLinkScanTest, LeavesToTheParseWhatOnlyTheTreeTells)
{
    const char *cases[] = {
        "<p><a href=x>one<p>two",                    // the link is cloned into the next paragraph
        "<a href=x><div>block</div></a>",            // a block in a link
        "<a href=1>one<a href=2>two",                // a link in a link
        "<a href=x><b>b</a>after</b>",               // misnested end
        "<table><a href=x>moved</a><tr><td>c</td></tr></table>",  // moved before the table
        "<select><a href=x>dropped</a></select>",
        "<svg><a href=x>foreign</a></svg>",
        "<template><a href=x>inert</a></template>",
        "<noscript><a href=x>n</a></noscript>",
        "<script><!--<script></script><a href=hidden></script>",
        "<a href=\"&eacute;\">named</a>",            // a named reference beyond the plain five
        "<a href=\"&#128;\">remapped</a>",           // a numeric reference the parser remaps
    };
    for (const char *html : cases)
        EXPECT_FALSE(scan(QString::fromUtf8(html)).has_value()) << html;
    // A NUL is read differently by each state of the tokenizer.
    EXPECT_FALSE(HtmlDocument::scanLinks(QByteArray("<a href=\"x\0y\">", 14), kScannedPage, "UTF-8").has_value());
}

TEST(HtmlLinkScanTest, ReferencesInAnAttributeAsTheTokenizerReadsThem)
{
    struct Case {
        const char *raw;
        std::optional<std::string> decoded;
    } cases[] = {
        {"a&amp;b&lt;&gt;&quot;&apos;", "a&b<>\"'"},
        {"&#65;&#x42;&#X43;&#233;", "ABC\xC3\xA9"},
        {"&#;&#x;&#xZ&", "&#;&#x;&#xZ&"},   // no digits: text
        {"?a=1&b=2&lang=en&copy=3", "?a=1&b=2&lang=en&copy=3"},
        {"&notit&ampx", "&notit&ampx"},      // a legacy name followed by a letter: text
        {"\r\n\r", "\n\n"},
        {"&copy;", std::nullopt},
        {"&not ", std::nullopt},
        {"&#65", std::nullopt},
        {"&#0;", std::nullopt},
        {"&#xD800;", std::nullopt},
        {"&#150;", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlReferences::decodeAttribute(c.raw), c.decoded) << c.raw;
}

// Tag soup of the pieces real and broken pages are made of, the same every run.
QString randomSoup(std::mt19937 &random)
{
    static const char *pieces[] = {
        "<a href=\"a%1\">", "<a href=b%1>", "<a href='c%1'>", "</a>", "<A HREF=D%1>", "<a href>", "<a/>",
        "<area href=\"e%1\">", "<base href=\"/base%1/\">", "<base>", "<p>", "</p>", "<div>", "</div>", "<b>", "</b>",
        "<i>", "</i>", "<span>", "</span>", "<em>", "</em>", "<li>", "<ul>", "</ul>", "<dd>", "<h1>", "</h1>",
        "<table>", "<tr>", "<td>", "</td>", "</table>", "<script>", "</script>", "<!--", "-->", "--!>", "<style>",
        "</style>", "<title>", "</title>", "<textarea>", "</textarea>", "<xmp>", "</xmp>", "<iframe>", "text ",
        "&amp;", "&", "<", ">", "\"", "'", "=", " ", "\n", "\r\n", "<br>", "<img src=q>", "<svg>", "</svg>",
        "<select>", "<option>", "<template>", "</template>", "<!DOCTYPE html>", "<?x>", "</>", "</ x>",
        "<a href=\"f%1&amp;g\">", "<a href=\"&lt;&#65;&#x42;%1\">", "<a href=\"&copy=%1\">", "<a href='&lang=%1'>",
        "<a href=\"1\" href=\"2\">", "<button>", "</button>", "<form>", "</form>", "<object>", "</object>",
        "<nobr>", "<noscript>", "<body>", "</body>", "</html>", "<head>", "<label>", "</label>", "<img/>",
        "<!--<script>", "<a href=\"%1", "<a", "<sCrIpT>", "</ScRiPt >", "<a href=\"h%1\" x=\"<a href=no>\">",
    };
    constexpr int kPieces = int(std::size(pieces));
    std::uniform_int_distribution<int> count(1, 24), pick(0, kPieces - 1);
    QString html;
    const int n = count(random);
    for (int k = 0; k < n; ++k)
        html += QString::fromUtf8(pieces[pick(random)]).replace(QLatin1String("%1"), QString::number(k));
    return html;
}

TEST(HtmlLinkScanTest, AgreesWithTheParseOnRandomTagSoup)
{
    std::mt19937 random(34);
    int answered = 0;
    for (int i = 0; i < 20000; ++i) {
        const QString html = randomSoup(random);
        const std::optional<QStringList> links = scan(html);
        if (!links)
            continue;
        ++answered;
        ASSERT_EQ(*links, parsed(html)) << html.toStdString();
    }
    EXPECT_GT(answered, 2000);  // the comparison was made often, not only where it is easy
}

} // namespace
