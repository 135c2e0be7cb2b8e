#pragma once

#include "WebUrl.h"

#include <string>
#include <string_view>

// The URL Standard's basic URL parser, state by state as the standard writes it (without the
// state overrides of its setters, which nothing here uses). Input is read as UTF-8 bytes:
// every decision is made on ASCII characters, and a byte beyond ASCII is carried along and
// percent-encoded where the standard encodes its code point.
class UrlParser {
public:
    struct Options {
        const QByteArray &encoding;  // the document's, for the query (empty: UTF-8)
        UrlDialect dialect;
        // Chromium's reading of an input that is no address: a host or port that cannot be
        // read is kept in the host as Chromium writes it, and the port is cut at the last colon.
        bool lenient;
    };
    // url is cleared and filled; false: input is no address (url then holds none).
    static bool parse(std::string_view input, const WebUrl *base, const Options &options, WebUrl &url);

private:
    enum class State {
        SchemeStart, Scheme, NoScheme, SpecialRelativeOrAuthority, PathOrAuthority, Relative, RelativeSlash,
        SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, Authority, Host, Port, File, FileSlash,
        FileHost, PathStart, Path, OpaquePath, Query, Fragment,
    };
    static constexpr int kEof = -1;

    UrlParser(std::string_view input, const WebUrl *base, const Options &options, WebUrl &url, std::string &buffer);
    bool run();
    bool step(int c);

    bool schemeStart(int c);
    bool scheme(int c);
    bool noScheme(int c);
    bool specialRelativeOrAuthority(int c);
    bool pathOrAuthority(int c);
    bool relative(int c);
    bool relativeSlash(int c);
    bool specialAuthoritySlashes(int c);
    bool specialAuthorityIgnoreSlashes(int c);
    bool authority(int c);
    bool host(int c);
    bool port(int c);
    bool file(int c);
    bool fileSlash(int c);
    bool fileHost(int c);
    bool pathStart(int c);
    bool path(int c);
    bool opaquePath(int c);
    bool query(int c);
    bool fragment(int c);

    // Helpers the states share.
    template <typename Ends>
    std::string_view takeRun(Ends ends);
    template <typename Ends>
    void takeRun(std::string &into, Ends ends);
    bool remainingStartsWith(char c) const;
    bool startsWithWindowsDriveLetter(size_t from) const;
    bool isWindowsDriveLetter(std::string_view text) const;
    bool startsWithNormalizedDriveLetter(const std::string &path) const;
    bool isSpecialSlash(int c) const { return c == '/' || (m_url.isSpecial() && c == '\\'); }
    void setScheme(std::string_view scheme);
    void copyAuthority(const WebUrl &from);
    void shortenPath();
    void appendUserinfo();
    bool parseHost(std::string_view input);
    void appendSegment();
    void writeQuery();
    // The lenient reading (see Options).
    bool colonEndsHost() const;
    bool spellHost(int c);
    bool spellPort(int c);

    std::string_view m_input;
    const WebUrl *m_base;
    const Options &m_options;
    WebUrl &m_url;
    std::string &m_buffer;
    State m_state = State::SchemeStart;
    std::ptrdiff_t m_pointer = 0;
    bool m_atSignSeen = false;
    bool m_passwordTokenSeen = false;
    bool m_portUnreadable = false;
    bool m_insideBrackets = false;
};
