// What the commands read of a parsed document: document.links and the first form's owner rules.

#include "HtmlDocument.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const WebUrl kUrl = *WebUrl::parse(QStringLiteral("http://site.test/dir/page.html"));

HtmlDocument parse(const QString &html)
{
    return HtmlDocument::parse(html, kUrl, "UTF-8");
}

TEST(HtmlDocumentTest, LinksAreAnchorsAndAreasWithHrefInDocumentOrder)
{
    const HtmlDocument doc = parse(QStringLiteral(
        "<p><a href=\"one.html\">1</a><a name=\"no-href\">x</a>"
        "<map><area href=\"/two.html\"></map>"
        "<template><a href=\"in-template.html\">t</a></template>"
        "<svg><a href=\"svg.html\"><text>s</text></a></svg>"
        "<link href=\"style.css\"><img src=\"i.png\">"
        "<a href=\"mailto:a@b.test\">m</a><a href=\"\">self</a>"));
    EXPECT_EQ(doc.links, (QStringList{"http://site.test/dir/one.html", "http://site.test/two.html", "mailto:a@b.test",
                                      "http://site.test/dir/page.html"}));
}

TEST(HtmlDocumentTest, FirstBaseHrefResolvesEveryLinkEvenThoseBeforeIt)
{
    const HtmlDocument doc = parse(QStringLiteral("<a href=\"a.html\">a</a><base href=\"http://cdn.test/x/\">"
                                                  "<base href=\"http://ignored.test/\"><a href=\"b.html\">b</a>"));
    EXPECT_EQ(doc.links, (QStringList{"http://cdn.test/x/a.html", "http://cdn.test/x/b.html"}));
}

TEST(HtmlDocumentTest, RelativeBaseIsResolvedAgainstTheDocument)
{
    EXPECT_EQ(parse(QStringLiteral("<base href=\"../other/\"><a href=\"c.html\">c</a>")).links,
              QStringList{"http://site.test/other/c.html"});
}

TEST(HtmlDocumentTest, BrokenMarkupIsRepairedAsABrowserDoes)
{
    // Unclosed anchors, an anchor inside an anchor, a stray end tag: each href still one link.
    const HtmlDocument doc = parse(QStringLiteral("<a href=\"1.html\">one<a href=\"2.html\">two</b></p><a href=3.html>three"));
    EXPECT_EQ(doc.links, (QStringList{"http://site.test/dir/1.html", "http://site.test/dir/2.html",
                                      "http://site.test/dir/3.html"}));
}

TEST(HtmlDocumentTest, FirstFormHoldsItsOwnControlsAndThoseThatNameIt)
{
    const HtmlDocument doc = parse(QStringLiteral(
        "<input name=\"outside\">"
        "<form id=\"f\" action=\"/go\"><input name=\"a\"><input name=\"moved\" form=\"g\"></form>"
        "<form id=\"g\"><input name=\"second\"></form>"
        "<input name=\"pointing\" form=\"f\">"));
    ASSERT_TRUE(doc.firstForm.has_value());
    QStringList names;
    for (const FormControl &c : doc.firstForm->controls)
        names.append(c.name);
    EXPECT_EQ(names, (QStringList{"a", "pointing"}));
    EXPECT_EQ(doc.firstForm->action, QStringLiteral("/go"));
}

TEST(HtmlDocumentTest, NoFormWhenThePageHasNone)
{
    EXPECT_FALSE(parse(QStringLiteral("<p>nothing</p><template><form></form></template>")).firstForm.has_value());
}

TEST(HtmlDocumentTest, DeeplyNestedPageIsReadWithoutExhaustingTheStack)
{
    // A hostile page: thousands of open elements, a link at the bottom. (The browser does not
    // parse a page nested much deeper: the parser's time grows with depth times tags.)
    QString html;
    for (int i = 0; i < 5000; ++i)
        html += QStringLiteral("<div>");
    html += QStringLiteral("<a href=\"deep.html\">deep</a>");
    EXPECT_EQ(parse(html).links, QStringList{"http://site.test/dir/deep.html"});
}

} // namespace
