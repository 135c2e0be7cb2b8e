#include "WebAddress.h"

#include <cstring>

namespace WebAddress {

namespace {

// Schemes whose addresses have a host and a path of segments ("special" to a browser).
bool isSpecial(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"file" || scheme == u"ftp" || scheme == u"ws"
           || scheme == u"wss";
}

int defaultPort(const QString &scheme)
{
    if (scheme == u"http" || scheme == u"ws")
        return 80;
    if (scheme == u"https" || scheme == u"wss")
        return 443;
    if (scheme == u"ftp")
        return 21;
    return -1;
}

// Leading and trailing blanks and control characters go; tabs and line breaks anywhere too.
QString cleaned(const QString &reference)
{
    qsizetype from = 0, to = reference.size();
    while (from < to && reference[from].unicode() <= 0x20)
        ++from;
    while (to > from && reference[to - 1].unicode() <= 0x20)
        --to;
    QString out = reference.mid(from, to - from);
    out.remove(u'\t');
    out.remove(u'\n');
    out.remove(u'\r');
    return out;
}

// The scheme a reference starts with, in small letters; empty for a relative reference.
QString schemeOf(const QString &reference)
{
    if (reference.isEmpty() || !QChar::isLetter(reference[0].unicode()) || reference[0].unicode() > 0x7F)
        return {};
    for (qsizetype i = 1; i < reference.size(); ++i) {
        const char16_t c = reference[i].unicode();
        if (c == u':')
            return reference.left(i).toLower();
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+'
                        || c == u'-' || c == u'.';
        if (!ok)
            return {};
    }
    return {};
}

bool isOpaque(const QString &scheme, const QString &reference)
{
    return !scheme.isEmpty() && !isSpecial(scheme) && !reference.mid(scheme.size() + 1).startsWith(u'/');
}

void percentEncode(QString &out, QChar c, const char *alsoEncoded)
{
    const char16_t u = c.unicode();
    const bool encode = u < 0x20 || u == 0x7F || (u < 0x80 && std::strchr(alsoEncoded, char(u)) && u != 0);
    if (!encode) {
        out.append(c);
        return;
    }
    out.append(QString::asprintf("%%%02X", unsigned(u)));
}

// An address without a hierarchy (mailto:, javascript:, data:): the text as written, only
// control characters, characters beyond ASCII and a few in the query and fragment encoded.
QString opaqueText(const QString &scheme, const QString &reference)
{
    QString out = scheme + u':';
    const QString rest = reference.mid(scheme.size() + 1);
    const char *encodeSet = "";
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'?' && *encodeSet == 0)
            encodeSet = " \"#<>";
        else if (c == u'#' && encodeSet[0] != '`')
            encodeSet = "` \"<>";
        if (c.unicode() < 0x80) {
            percentEncode(out, c, encodeSet);
            continue;
        }
        // Beyond ASCII: the UTF-8 bytes of the character (a surrogate pair taken whole).
        qsizetype len = 1;
        if (c.isHighSurrogate() && i + 1 < rest.size() && rest[i + 1].isLowSurrogate())
            len = 2;
        const QByteArray bytes = rest.mid(i, len).toUtf8();
        for (const char b : bytes)
            out.append(QString::asprintf("%%%02X", unsigned(static_cast<unsigned char>(b))));
        i += len - 1;
    }
    return out;
}

// RFC 3986's removal of "." and ".." segments (QUrl's own leaves an empty segment behind).
QString withoutDotSegments(const QString &path)
{
    const QStringList in = path.split(u'/');
    QStringList out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QString &segment = in[i];
        const bool last = i + 1 == in.size();
        if (segment == u"." || segment == u"..") {
            if (segment == u".." && out.size() > 1)
                out.removeLast();
            if (last)
                out.append(QString());  // "a/b/.." ends in a slash
            continue;
        }
        out.append(segment);
    }
    return out.join(u'/');
}

} // namespace

QUrl resolve(const QUrl &base, const QString &reference)
{
    QString ref = cleaned(reference);
    const QString scheme = schemeOf(ref);
    if (isOpaque(scheme, ref))
        return QUrl(ref, QUrl::TolerantMode);
    const bool special = scheme.isEmpty() ? isSpecial(base.scheme()) : isSpecial(scheme);
    if (special)
        ref.replace(u'\\', u'/');

    QUrl url;
    if (ref.isEmpty()) {
        url = base.adjusted(QUrl::RemoveFragment);
    } else {
        url = QUrl(ref, QUrl::TolerantMode);
        if (url.isValid() && url.scheme().isEmpty()) {
            if (!base.isValid() || base.isEmpty())
                return QUrl();
            url = base.resolved(url);
        }
    }
    // A relative result (from a base that is no address itself) is no address either.
    if (!url.isValid() || url.isRelative())
        return QUrl();
    const QString s = url.scheme();
    if (isSpecial(s)) {
        if (s != u"file" && url.host().isEmpty())
            return QUrl();
        url.setPath(withoutDotSegments(url.path(QUrl::FullyEncoded)), QUrl::TolerantMode);
        if (url.port() == defaultPort(s))
            url.setPort(-1);
        if (url.path().isEmpty())
            url.setPath(QStringLiteral("/"));
    }
    return url;
}

QString text(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString href(const QUrl &base, const QString &reference)
{
    const QString ref = cleaned(reference);
    const QString scheme = schemeOf(ref);
    if (isOpaque(scheme, ref))
        return opaqueText(scheme, ref);
    const QUrl url = resolve(base, reference);
    return url.isValid() ? text(url) : reference;
}

} // namespace WebAddress
