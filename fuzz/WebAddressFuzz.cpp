// The URL parser and serializer (WebUrl), in both dialects, and a link's href (WebAddress).
// Checked: a written address reads back as the same record and the same text (serialize then
// parse gives the same), from any base; the serialization is ASCII; a web address keeps a host,
// a path with no "." or ".." segment and no default port; href is the written address whenever
// the reference is one, and ASCII or the reference itself otherwise.
#include "FuzzInput.h"
#include "WebAddress.h"

using FuzzInput::check;

namespace {

bool isAscii(const std::string &text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    return true;
}

void checkWritten(const WebUrl &url, const WebUrl &otherBase, UrlDialect dialect)
{
    const std::string written = url.href();
    check(isAscii(written), "an address is written with characters beyond ASCII");
    const std::optional<WebUrl> again = WebUrl::parse(written, nullptr, {}, dialect);
    check(again.has_value(), "a written address does not parse");
    check(*again == url, "a written address parses into another record");
    check(again->href() == written, "a written address is written otherwise the second time");
    const std::optional<WebUrl> fromElsewhere = WebUrl::parse(written, &otherBase, {}, dialect);
    check(fromElsewhere && fromElsewhere->href() == written, "a written address resolves to another against a base");

    const std::string &scheme = url.scheme();
    if (!url.isSpecial() || scheme == "file")
        return;
    check(url.hasHost() && !url.host().empty(), "a web address without a host");
    check(url.port() != WebUrl::defaultPort(url.schemeKind()), "a web address keeps its default port");
    const std::string &path = url.path();
    check(!path.empty() && path[0] == '/', "a web address whose path does not start with a slash");
    for (size_t from = 0; from < path.size();) {
        const size_t end = std::min(path.find('/', from + 1), path.size());
        const std::string segment = path.substr(from + 1, end - from - 1);
        check(segment != "." && segment != "..", "a dot segment is left in the path");
        from = end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> f = FuzzInput::rawFields(data, size, 2);
    const std::string_view baseText(f[0].constData(), size_t(f[0].size()));
    const std::string_view reference(f[1].constData(), size_t(f[1].size()));
    const WebUrl elsewhere = *WebUrl::parse(std::string_view("http://example.test/a/b?c#d"));

    for (const UrlDialect dialect : {UrlDialect::Standard, UrlDialect::Chromium}) {
        const std::optional<WebUrl> base = WebUrl::parse(baseText, nullptr, {}, dialect);
        if (base)
            checkWritten(*base, elsewhere, dialect);
        const std::optional<WebUrl> resolved = WebUrl::parse(reference, base ? &*base : nullptr, {}, dialect);
        if (resolved)
            checkWritten(*resolved, elsewhere, dialect);
        // A page in a legacy encoding: the query is written in it, still in ASCII.
        const std::optional<WebUrl> legacy = WebUrl::parse(reference, base ? &*base : nullptr, "windows-1252", dialect);
        check(legacy.has_value() == resolved.has_value(), "the document's encoding decides whether an address is one");
        if (legacy)
            checkWritten(*legacy, elsewhere, dialect);
    }

    // a.href: the address where the reference is one; else Chromium's spelling or the reference.
    const std::optional<WebUrl> base = WebUrl::parse(baseText);
    WebUrl scratch;
    const QString href = WebAddress::href(base.value_or(WebUrl()), reference, {}, scratch);
    const std::optional<WebUrl> resolved = WebUrl::parse(reference, base ? &*base : nullptr);
    if (resolved)
        check(href == resolved->toString(), "href is not the address the reference names");
    else
        check(href == QString::fromUtf8(f[1]) || isAscii(href.toStdString()), "href of no address is neither spelled nor as written");
    return 0;
}
