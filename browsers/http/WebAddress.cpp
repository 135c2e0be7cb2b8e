/*
 * Resolves a reference against a base address and returns its text. It tries the parsed address
 * first, then the spelling WebUrl offers for a failed one, and last the reference itself as UTF-8.
 * The QString overload takes the same path with its own scratch record.
 */
#include "WebAddress.h"

namespace WebAddress {

QString href(const WebUrl &base, std::string_view reference, const QByteArray &encoding, WebUrl &scratch)
{
    thread_local std::string text;
    text.clear();
    if (scratch.assign(reference, &base, encoding)) {
        scratch.appendHref(text);
    } else if (const std::optional<std::string> spelled = WebUrl::spellingOfFailure(reference, &base, encoding)) {
        text = *spelled;
    } else {
        return QString::fromUtf8(reference.data(), qsizetype(reference.size()));
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString href(const WebUrl &base, const QString &reference, const QByteArray &encoding)
{
    const QByteArray utf8 = reference.toUtf8();
    WebUrl scratch;
    return href(base, std::string_view(utf8.constData(), size_t(utf8.size())), encoding, scratch);
}

} // namespace WebAddress
