// Links resolved and written as a browser's a.href reads them.

#include "QtPrinters.h"
#include "WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddressTest, HrefAsTheDocumentModelGivesIt)
{
    const QUrl base(QStringLiteral("http://example.test/dir/page.html?x=1#top"));
    const struct {
        const char *href;
        const char *expected;
    } cases[] = {
        {"other.html", "http://example.test/dir/other.html"},
        {"/root.html", "http://example.test/root.html"},
        {"../up.html", "http://example.test/up.html"},
        {"", "http://example.test/dir/page.html?x=1"},
        {"#part", "http://example.test/dir/page.html?x=1#part"},
        {"?q=2", "http://example.test/dir/page.html?q=2"},
        {"//cdn.test/a", "http://cdn.test/a"},
        {"  spaced.html\n", "http://example.test/dir/spaced.html"},
        {"a\tb.html", "http://example.test/dir/ab.html"},
        {"a b.html", "http://example.test/dir/a%20b.html"},
        {"\\back\\slash.html", "http://example.test/back/slash.html"},
        {"HTTP://EXAMPLE.test:80", "http://example.test/"},
        {"https://example.test:443/x", "https://example.test/x"},
        {"http://example.test:8080/x/./y/../z", "http://example.test:8080/x/z"},
        {"mailto:Ann@Example.test?subject=Hi there", "mailto:Ann@Example.test?subject=Hi%20there"},
        {"MAILTO:DORA@MAIL.TEST", "mailto:DORA@MAIL.TEST"},
        {"mailto:", "mailto:"},
        {"javascript:void(0)", "javascript:void(0)"},
        {"javascript:alert('a b')", "javascript:alert('a b')"},
        {"http://[broken", "http://[broken"},  // no address: the attribute as written
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebAddress::href(base, QString::fromUtf8(c.href)), QString::fromUtf8(c.expected)) << c.href;
}

TEST(WebAddressTest, FilePagesResolveAmongFiles)
{
    const QUrl base(QStringLiteral("file:///srv/site/index.html"));
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("about.html#history")), "file:///srv/site/about.html#history");
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("results.html?q=a")), "file:///srv/site/results.html?q=a");
}

// A base that is no address itself (the fuzzer's smallest input: "h" and an empty reference)
// makes no address: resolving gives an invalid one and href the attribute as written.
TEST(WebAddressTest, NothingResolvesAgainstARelativeBase)
{
    const QUrl relative(QStringLiteral("h"));
    for (const char *reference : {"", "x.html", "#part", "?q"}) {
        EXPECT_FALSE(WebAddress::resolve(relative, QString::fromUtf8(reference)).isValid()) << reference;
        EXPECT_EQ(WebAddress::href(relative, QString::fromUtf8(reference)), QString::fromUtf8(reference)) << reference;
    }
    EXPECT_EQ(WebAddress::href(relative, QStringLiteral("http://example.test")), "http://example.test/");
}

} // namespace
