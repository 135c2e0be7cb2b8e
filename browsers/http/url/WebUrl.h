#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How addresses are read: as the URL Standard says, or as the bundled browser (Chromium 108,
// in Qt WebEngine) reads them where it departs from it. The HTTP engine reads as the browser
// does, so both engines fill the same boxes; docs/ENGINE.md lists the departures:
// - an address of a scheme that is not special is an opaque path after its "scheme:"
//   ("foo://h/../x" keeps its "//h" and its dot segments);
// - a domain holds only letters, digits and + - . _ as they are; anything else is %XX;
// - %XX of a letter, digit, - . _ or ~ in a path is decoded ("/%41" is "/A");
// - an IPv4 address at the end of an IPv6 one is read as a host's IPv4 address is
//   ("[::1.2.3.]" is [::102:3]);
// - | in a path is escaped; file: addresses have no Windows drive letters and keep "localhost";
// - the query of a ws: or wss: address is written in the document's encoding too.
enum class UrlDialect { Standard, Chromium };

// An address as browsers read it: a URL record of the URL Standard, made by its basic URL
// parser (UrlParser) and written by its serializer. Every component is kept as it is written
// in the serialization, percent-encoded; the serialization is always ASCII.
//
// The path of an address with a hierarchy is kept as its segments each preceded by "/"
// ("" has no segment, "/" one empty one); an opaque path (mailto:a@b) as it stands.
class WebUrl {
public:
    WebUrl() = default;  // no address (isValid() false)

    // input relative to base, if any (a base that is no address counts as none). encoding: the document's (an ICU name; empty: UTF-8),
    // which the query of an http(s) or file address is written in. nullopt: no address.
    static std::optional<WebUrl> parse(std::string_view input, const WebUrl *base = nullptr,
                                       const QByteArray &encoding = {}, UrlDialect dialect = UrlDialect::Chromium);
    static std::optional<WebUrl> parse(const QString &input, const WebUrl *base = nullptr,
                                       const QByteArray &encoding = {}, UrlDialect dialect = UrlDialect::Chromium);
    // The same into this record, reusing its storage (a page's links, one after the other).
    // On false the record holds no address.
    bool assign(std::string_view input, const WebUrl *base = nullptr, const QByteArray &encoding = {},
                UrlDialect dialect = UrlDialect::Chromium);
    // What Chromium writes for an input that is no address (a.href of such a link): it reads
    // what it can and writes a host or port it cannot read as it stands, escaped. nullopt where
    // it gives the input unchanged.
    static std::optional<std::string> spellingOfFailure(std::string_view input, const WebUrl *base,
                                                        const QByteArray &encoding = {});

    // The special schemes, told apart without comparing text.
    enum class SchemeKind : std::uint8_t { Other, Http, Https, Ws, Wss, Ftp, File };

    bool isValid() const { return !m_scheme.empty(); }
    const std::string &scheme() const { return m_scheme; }
    SchemeKind schemeKind() const { return m_kind; }
    bool isSpecial() const { return m_kind != SchemeKind::Other; }
    bool isWeb() const { return m_kind == SchemeKind::Http || m_kind == SchemeKind::Https; }
    const std::string &username() const { return m_username; }
    const std::string &password() const { return m_password; }
    bool hasHost() const { return m_hasHost; }
    const std::string &host() const { return m_host; }  // serialized; empty: no host or the empty host
    int port() const { return m_port; }                 // -1: none (or the scheme's default)
    bool hasOpaquePath() const { return m_opaquePath; }
    const std::string &path() const { return m_path; }
    bool hasQuery() const { return m_hasQuery; }
    const std::string &query() const { return m_query; }
    bool hasFragment() const { return m_hasFragment; }
    const std::string &fragment() const { return m_fragment; }

    // encoded: already percent-encoded (a form's data; a fragment carried over a redirect).
    void setQuery(std::string_view encoded);
    void setFragment(std::string_view encoded);
    void clearFragment();
    WebUrl withoutFragment() const;

    // The serialization (href), optionally without the fragment.
    void appendHref(std::string &out, bool excludeFragment = false) const;
    std::string href(bool excludeFragment = false) const;
    QString toString(bool excludeFragment = false) const;
    // The path and query as a request sends them ("/a/b?c").
    std::string pathAndQuery() const;
    // For the Qt interfaces that take a QUrl (politeness, file names): the same address, as
    // far as QUrl can hold it.
    QUrl toQUrl() const;

    friend bool operator==(const WebUrl &a, const WebUrl &b);
    friend bool operator!=(const WebUrl &a, const WebUrl &b) { return !(a == b); }

    // A scheme whose addresses have a host and a path of segments (Other: none such), and its
    // default port (-1: none).
    static SchemeKind schemeKind(std::string_view scheme);
    static int defaultPort(SchemeKind kind);

private:
    friend class UrlParser;
    void clear();

    std::string m_scheme, m_username, m_password, m_host, m_path, m_query, m_fragment;
    int m_port = -1;
    SchemeKind m_kind = SchemeKind::Other;
    bool m_hasHost = false;
    bool m_opaquePath = false;
    bool m_hasQuery = false;
    bool m_hasFragment = false;
};

// What the engine's navigation rule (isFragmentJump) asks of an address.
inline bool isAddress(const WebUrl &url)
{
    return url.isValid();
}
inline WebUrl documentOf(const WebUrl &url)
{
    return url.withoutFragment();
}

