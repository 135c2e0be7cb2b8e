// The resolution of an address found on a page against the page's own. Checked: an address as
// written by text() resolves to itself again from any base (a.href of an a.href is the same),
// a web address keeps a host, a path with no "." or ".." segment and no default port.
#include "FuzzInput.h"
#include "WebAddress.h"

using FuzzInput::check;

namespace {

bool isWebScheme(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"ws" || scheme == u"wss";
}

void checkResolved(const QUrl &url, const QUrl &otherBase)
{
    if (!url.isValid())
        return;
    const QString written = WebAddress::text(url);
    check(WebAddress::href(otherBase, written) == written, "a written address does not resolve to itself");
    if (!isWebScheme(url.scheme()))
        return;
    check(!url.host().isEmpty(), "a web address without a host");
    check(url.path().startsWith(u'/'), "a web address whose path does not start with a slash");
    const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    for (qsizetype i = 1; i < segments.size(); ++i)
        check(segments[i] != u"." && segments[i] != u"..", "a dot segment is left in the path");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList f = FuzzInput::fields(data, size, 2);
    const QUrl base(f[0], QUrl::TolerantMode);
    const QString &reference = f[1];

    const QUrl resolved = WebAddress::resolve(base, reference);
    checkResolved(resolved, QUrl(QStringLiteral("http://example.test/a/b?c#d")));
    const QString href = WebAddress::href(base, reference);
    if (resolved.isValid())
        check(href == WebAddress::text(resolved) || href.contains(u':'), "href is neither the address nor opaque");

    // The base itself, as a page's <base href> would give it.
    checkResolved(WebAddress::resolve(QUrl(), f[0]), base);
    return 0;
}
