// Links resolved and written as a browser's a.href reads them.

#include "QtPrinters.h"
#include "WebAddress.h"

#include <gtest/gtest.h>

namespace {

WebUrl address(const char *text)
{
    return *WebUrl::parse(std::string_view(text));
}

TEST(WebAddressTest, HrefAsTheDocumentModelGivesIt)
{
    const WebUrl base = address("http://example.test/dir/page.html?x=1#top");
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
        // No address: what Chromium reads of it, or the attribute as written.
        {"http://[broken", "http://[broken/"},
        {"http://exa mple.test/a b", "http://exa%20mple.test/a%20b"},
        {"http://f:18446744073709551697/c", "http://f:18446744073709551697/c"},
        {"http://f: 21 /c", "http://f:%2021%20/c"},
        {"//", "http:"},
        {"http://user@/x", "http://user@/x"},
        // Bytes beyond ASCII in a host that is none are escaped too (found by the fuzzer).
        {"http://[::1]:\xFE\xFF:f0/x", "http://[::1]:%FE%FF:f0/x"},
    };
    WebUrl scratch;
    for (const auto &c : cases)
        EXPECT_EQ(WebAddress::href(base, std::string_view(c.href), {}, scratch), QString::fromUtf8(c.expected)) << c.href;
}

TEST(WebAddressTest, FilePagesResolveAmongFiles)
{
    const WebUrl base = address("file:///srv/site/index.html");
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("about.html#history")), "file:///srv/site/about.html#history");
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("results.html?q=a")), "file:///srv/site/results.html?q=a");
}

// Without a base (a document with no address of its own) nothing relative resolves: href is
// the attribute as written. An address of its own still reads as one.
TEST(WebAddressTest, NothingResolvesWithoutABase)
{
    for (const char *reference : {"", "x.html", "#part", "?q"})
        EXPECT_EQ(WebAddress::href(WebUrl(), QString::fromUtf8(reference)), QString::fromUtf8(reference)) << reference;
    EXPECT_EQ(WebAddress::href(WebUrl(), QStringLiteral("http://example.test")), "http://example.test/");
}

// The query of a link on a page in a legacy encoding is written in that encoding, as the
// browser writes it; a character the encoding lacks is sent as &#N;. Path and fragment stay UTF-8.
TEST(WebAddressTest, QueryInTheDocumentsEncoding)
{
    const WebUrl base = address("http://example.test/dir/page.html");
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("/ä?q=ä€#ä"), "windows-1252"),
              "http://example.test/%C3%A4?q=%E4%80#%C3%A4");
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("?q=中"), "windows-1252"), "http://example.test/dir/page.html?q=%26%2320013%3B");
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("?q=ä"), "UTF-8"), "http://example.test/dir/page.html?q=%C3%A4");
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("ws://h.test/?q=ä"), "windows-1252"), "ws://h.test/?q=%E4");
    EXPECT_EQ(WebAddress::href(base, QStringLiteral("foo:x?q=ä"), "windows-1252"), "foo:x?q=%C3%A4");
}

} // namespace
