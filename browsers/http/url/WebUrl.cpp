/*
 * Turns text into address records and writes them back as text. The parse functions hand the
 * reading to UrlParser, which fills the private fields directly; the serializer then only joins
 * those fields, with no escaping of its own. The flags for host, query and fragment are kept
 * beside the strings, so that an empty component stays distinct from an absent one. Code that
 * changes a component must therefore keep its string and its flag in step.
 */
#include "WebUrl.h"

#include "UrlParser.h"

std::optional<WebUrl> WebUrl::parse(std::string_view input, const WebUrl *base, const QByteArray &encoding,
                                    UrlDialect dialect)
{
    WebUrl url;
    if (!UrlParser::parse(input, base, {encoding, dialect, false}, url))
        return std::nullopt;
    return url;
}

std::optional<WebUrl> WebUrl::parse(const QString &input, const WebUrl *base, const QByteArray &encoding,
                                    UrlDialect dialect)
{
    const QByteArray utf8 = input.toUtf8();
    // The view points into utf8, so that array has to live until the parse returns.
    return parse(std::string_view(utf8.constData(), size_t(utf8.size())), base, encoding, dialect);
}

bool WebUrl::assign(std::string_view input, const WebUrl *base, const QByteArray &encoding, UrlDialect dialect)
{
    return UrlParser::parse(input, base, {encoding, dialect, false}, *this);
}

std::optional<std::string> WebUrl::spellingOfFailure(std::string_view input, const WebUrl *base,
                                                     const QByteArray &encoding)
{
    WebUrl url;
    if (!UrlParser::parse(input, base, {encoding, UrlDialect::Chromium, true}, url))
        return std::nullopt;
    return url.href();
}

void WebUrl::clear()
{
    m_scheme.clear();
    m_username.clear();
    m_password.clear();
    m_host.clear();
    m_path.clear();
    m_query.clear();
    m_fragment.clear();
    // -1 stands for no port because 0 is a port that can be written.
    m_port = -1;
    m_kind = SchemeKind::Other;
    m_hasHost = m_opaquePath = m_hasQuery = m_hasFragment = false;
}

void WebUrl::setQuery(std::string_view encoded)
{
    // The text comes without its "?"; an empty one still sets the flag, and the address then ends
    // in a bare "?".
    m_query.assign(encoded);
    m_hasQuery = true;
}

void WebUrl::setFragment(std::string_view encoded)
{
    m_fragment.assign(encoded);
    m_hasFragment = true;
}

void WebUrl::clearFragment()
{
    m_fragment.clear();
    m_hasFragment = false;
}

WebUrl WebUrl::withoutFragment() const
{
    WebUrl url = *this;
    url.clearFragment();
    return url;
}

void WebUrl::appendHref(std::string &out, bool excludeFragment) const
{
    out += m_scheme;
    out += ':';
    if (m_hasHost) {
        out += "//";
        if (!m_username.empty() || !m_password.empty()) {
            out += m_username;
            if (!m_password.empty()) {
                out += ':';
                out += m_password;
            }
            out += '@';
        }
        out += m_host;
        if (m_port >= 0) {
            out += ':';
            out += std::to_string(m_port);
        }
    } else if (!m_opaquePath && m_path.size() > 1 && m_path[0] == '/' && m_path[1] == '/') {
        out += "/.";  // so that "//" does not read as the start of a host
    }
    out += m_path;
    if (m_hasQuery) {
        out += '?';
        out += m_query;
    }
    if (m_hasFragment && !excludeFragment) {
        out += '#';
        out += m_fragment;
    }
}

std::string WebUrl::href(bool excludeFragment) const
{
    std::string out;
    // The 16 covers separators and port: "://", ":65535", "?" and "#" take 11. Credentials are not
    // counted; the string grows for them.
    out.reserve(m_scheme.size() + m_host.size() + m_path.size() + m_query.size() + m_fragment.size() + 16);
    appendHref(out, excludeFragment);
    return out;
}

QString WebUrl::toString(bool excludeFragment) const
{
    const std::string text = href(excludeFragment);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string WebUrl::pathAndQuery() const
{
    std::string out = m_path;
    if (m_hasQuery) {
        out += '?';
        out += m_query;
    }
    return out;
}

QUrl WebUrl::toQUrl() const
{
    return QUrl(toString(), QUrl::TolerantMode);
}

bool operator==(const WebUrl &a, const WebUrl &b)
{
    return a.m_scheme == b.m_scheme && a.m_username == b.m_username && a.m_password == b.m_password
           && a.m_hasHost == b.m_hasHost && a.m_host == b.m_host && a.m_port == b.m_port
           && a.m_opaquePath == b.m_opaquePath && a.m_path == b.m_path && a.m_hasQuery == b.m_hasQuery
           && a.m_query == b.m_query && a.m_hasFragment == b.m_hasFragment && a.m_fragment == b.m_fragment;
}

WebUrl::SchemeKind WebUrl::schemeKind(std::string_view scheme)
{
    // The comparison is case-sensitive: "HTTP" would come out as Other.
    if (scheme == "http")
        return SchemeKind::Http;
    if (scheme == "https")
        return SchemeKind::Https;
    if (scheme == "file")
        return SchemeKind::File;
    if (scheme == "ws")
        return SchemeKind::Ws;
    if (scheme == "wss")
        return SchemeKind::Wss;
    if (scheme == "ftp")
        return SchemeKind::Ftp;
    return SchemeKind::Other;
}

int WebUrl::defaultPort(SchemeKind kind)
{
    switch (kind) {
    case SchemeKind::Http:
    case SchemeKind::Ws:
        return 80;
    case SchemeKind::Https:
    case SchemeKind::Wss:
        return 443;
    case SchemeKind::Ftp:
        return 21;
    default:
        // No port read from an address equals -1, so spellPort keeps any readable port here, while
        // it drops 80 for http.
        return -1;
    }
}

