/*
 * Splits an address into the parts of a WebUrl with a state machine. parse() trims the input,
 * settles the base and lends the parser a buffer; run() then feeds step() the byte at m_pointer,
 * or kEof past the end, and step() calls the function of the current state. Returning true
 * consumes the byte, unless the state moved m_pointer back so that the next state sees it again;
 * returning false fails the whole address. m_buffer collects a part until its end is known, and
 * the helpers write it to m_url, whose scheme must be set first because many rules depend on its
 * kind.
 */
#include "UrlParser.h"

#include "DocumentCharset.h"
#include "PercentEncode.h"
#include "UrlHost.h"

#include <algorithm>

using PercentEncode::Set;
using Kind = WebUrl::SchemeKind;

namespace {

bool isAsciiAlpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(int c)
{
    return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// Only text is folded; lowerCase must already be in small letters.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lower(static_cast<unsigned char>(text[i])) != lowerCase[i])
            return false;
    return true;
}

// Segments reach this test with their escapes still in place, so the encoded dots have to be
// recognised as well: "/a/%2e%2e/b" becomes "/b".
bool isSingleDot(std::string_view segment)
{
    return segment == "." || equalsIgnoringCase(segment, "%2e");
}

bool isDoubleDot(std::string_view segment)
{
    return segment == ".." || equalsIgnoringCase(segment, ".%2e") || equalsIgnoringCase(segment, "%2e.")
           || equalsIgnoringCase(segment, "%2e%2e");
}

bool isDriveLetter(std::string_view text)
{
    return text.size() == 2 && isAsciiAlpha(static_cast<unsigned char>(text[0])) && (text[1] == ':' || text[1] == '|');
}

// A path whose first segment is a drive letter written "C:".
bool startsWithNormalizedDrive(const std::string &path)
{
    return path.size() >= 3 && path[0] == '/' && isAsciiAlpha(static_cast<unsigned char>(path[1])) && path[2] == ':'
           && (path.size() == 3 || path[3] == '/');
}

bool isUtf8(const QByteArray &encoding)
{
    // No encoding given means UTF-8. The prefix also covers the UTF-16 names, so queries from such
    // documents are written as UTF-8 too.
    return encoding.isEmpty() || encoding.startsWith("UTF-");
}

} // namespace

bool UrlParser::parse(std::string_view input, const WebUrl *base, const Options &options, WebUrl &url)
{
    if (base && !base->isValid())
        base = nullptr;  // a document without an address of its own: nothing relative resolves
    // Resolving a record against itself needs a copy, because url.clear() below would wipe the
    // base before it is read. The second call has two distinct records, so it does not come back
    // here.
    if (base == &url) {
        const WebUrl copy = *base;
        return parse(input, &copy, options, url);
    }
    url.clear();
    // Leading and trailing C0 controls and spaces go, tabs and line breaks anywhere.
    size_t from = 0, to = input.size();
    while (from < to && static_cast<unsigned char>(input[from]) <= 0x20)
        ++from;
    while (to > from && static_cast<unsigned char>(input[to - 1]) <= 0x20)
        --to;
    input = input.substr(from, to - from);
    // Kept per thread so their memory is reused from one address to the next. input may view
    // cleaned, and the parser refers to buffer, so neither may be touched again until run() is
    // done; the call above for a copied base happens before either is in use.
    thread_local std::string cleaned, buffer;
    const auto isTabOrNewline = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
    if (std::any_of(input.begin(), input.end(), isTabOrNewline)) {
        cleaned.clear();
        for (const char c : input)
            if (!isTabOrNewline(c))
                cleaned += c;
        input = cleaned;
    }
    // A parse that failed can have left text in it.
    buffer.clear();
    UrlParser parser(input, base, options, url, buffer);
    if (parser.run())
        return true;
    // The states write to url as they go, so a failure halfway would otherwise leave a scheme or
    // user name without the rest.
    url.clear();
    return false;
}

UrlParser::UrlParser(std::string_view input, const WebUrl *base, const Options &options, WebUrl &url,
                     std::string &buffer)
    : m_input(input), m_base(base), m_options(options), m_url(url), m_buffer(buffer)
{
}

bool UrlParser::run()
{
    const auto end = std::ptrdiff_t(m_input.size());
    for (;;) {
        const int c = m_pointer < end ? static_cast<unsigned char>(m_input[size_t(m_pointer)]) : kEof;
        if (!step(c))
            return false;
        if (m_pointer >= end)
            return true;
        ++m_pointer;
    }
}

bool UrlParser::step(int c)
{
    switch (m_state) {
    case State::SchemeStart: return schemeStart(c);
    case State::Scheme: return scheme(c);
    case State::NoScheme: return noScheme(c);
    case State::SpecialRelativeOrAuthority: return specialRelativeOrAuthority(c);
    case State::PathOrAuthority: return pathOrAuthority(c);
    case State::Relative: return relative(c);
    case State::RelativeSlash: return relativeSlash(c);
    case State::SpecialAuthoritySlashes: return specialAuthoritySlashes(c);
    case State::SpecialAuthorityIgnoreSlashes: return specialAuthorityIgnoreSlashes(c);
    case State::Authority: return authority(c);
    case State::Host: return host(c);
    case State::Port: return port(c);
    case State::File: return file(c);
    case State::FileSlash: return fileSlash(c);
    case State::FileHost: return fileHost(c);
    case State::PathStart: return pathStart(c);
    case State::Path: return path(c);
    case State::OpaquePath: return opaquePath(c);
    case State::Query: return query(c);
    case State::Fragment: return fragment(c);
    }
    return false;
}

// --- the states ---

bool UrlParser::schemeStart(int c)
{
    if (isAsciiAlpha(c)) {
        m_buffer += lower(c);
        m_state = State::Scheme;
    } else {
        // Also taken at once for an empty reference, whose first byte is kEof.
        m_state = State::NoScheme;
        --m_pointer;
    }
    return true;
}

bool UrlParser::scheme(int c)
{
    if (isAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
        m_buffer += lower(c);
        return true;
    }
    if (c != ':') {
        // No scheme after all: start over from the first character.
        m_buffer.clear();
        m_state = State::NoScheme;
        // run() adds one after the step, so the next byte read is the first.
        m_pointer = -1;
        return true;
    }
    setScheme(m_buffer);
    m_buffer.clear();
    if (m_url.m_kind == Kind::File) {
        m_state = State::File;
    } else if (m_url.isSpecial() && m_base && m_base->m_kind == m_url.m_kind) {
        m_state = State::SpecialRelativeOrAuthority;
    } else if (m_url.isSpecial()) {
        m_state = State::SpecialAuthoritySlashes;
    } else if (remainingStartsWith('/') && m_options.dialect == UrlDialect::Standard) {
        m_state = State::PathOrAuthority;
        ++m_pointer;
    } else {
        m_url.m_opaquePath = true;
        m_state = State::OpaquePath;
    }
    return true;
}

bool UrlParser::noScheme(int c)
{
    // Without a base nothing relative can be read, and a base with an opaque path has no segments
    // to resolve against, so it accepts a fragment alone.
    if (!m_base || (m_base->m_opaquePath && c != '#'))
        return false;
    if (m_base->m_opaquePath) {
        setScheme(m_base->m_scheme);
        m_url.m_path = m_base->m_path;
        m_url.m_opaquePath = true;
        m_url.m_hasQuery = m_base->m_hasQuery;
        m_url.m_query = m_base->m_query;
        m_url.m_hasFragment = true;
        m_state = State::Fragment;
    } else {
        // The byte goes back to be read again, since it is the first one of the relative
        // reference.
        m_state = m_base->m_kind == Kind::File ? State::File : State::Relative;
        --m_pointer;
    }
    return true;
}

bool UrlParser::specialRelativeOrAuthority(int c)
{
    // Two slashes after the scheme mean a full address even though the scheme matches the base's;
    // a single one leaves it relative.
    if (c == '/' && remainingStartsWith('/')) {
        m_state = State::SpecialAuthorityIgnoreSlashes;
        ++m_pointer;
    } else {
        m_state = State::Relative;
        --m_pointer;
    }
    return true;
}

bool UrlParser::pathOrAuthority(int c)
{
    if (c == '/') {
        m_state = State::Authority;
    } else {
        m_state = State::Path;
        --m_pointer;
    }
    return true;
}

bool UrlParser::relative(int c)
{
    // Comes before the tests below and in the next state, which ask m_url whether it is special.
    setScheme(m_base->m_scheme);
    if (isSpecialSlash(c)) {
        m_state = State::RelativeSlash;
        return true;
    }
    copyAuthority(*m_base);
    m_url.m_path = m_base->m_path;
    m_url.m_hasQuery = m_base->m_hasQuery;
    m_url.m_query = m_base->m_query;
    if (c == '?') {
        m_url.m_query.clear();
        m_url.m_hasQuery = true;
        m_state = State::Query;
    } else if (c == '#') {
        m_url.m_hasFragment = true;
        m_state = State::Fragment;
    } else if (c != kEof) {
        // A new path drops the old query and the last segment: "c" against "/a/b?q" gives "/a/c".
        m_url.m_hasQuery = false;
        m_url.m_query.clear();
        shortenPath();
        m_state = State::Path;
        --m_pointer;
    }
    return true;
}

bool UrlParser::relativeSlash(int c)
{
    // A second slash starts a new host and keeps only the scheme. After one slash the authority is
    // kept, and the path starts empty because nothing was copied into it.
    if (m_url.isSpecial() && (c == '/' || c == '\\')) {
        m_state = State::SpecialAuthorityIgnoreSlashes;
    } else if (c == '/') {
        m_state = State::Authority;
    } else {
        copyAuthority(*m_base);
        m_state = State::Path;
        --m_pointer;
    }
    return true;
}

bool UrlParser::specialAuthoritySlashes(int c)
{
    m_state = State::SpecialAuthorityIgnoreSlashes;
    if (c == '/' && remainingStartsWith('/'))
        ++m_pointer;
    else
        --m_pointer;
    return true;
}

bool UrlParser::specialAuthorityIgnoreSlashes(int c)
{
    if (c != '/' && c != '\\') {
        m_state = State::Authority;
        --m_pointer;
    }
    return true;
}

bool UrlParser::authority(int c)
{
    // Whether the text so far is a user name or a host shows only when an "@" turns up, so it is
    // collected first and sorted out afterwards.
    if (c == '@') {
        appendUserinfo();
        return true;
    }
    if (c == kEof || c == '/' || c == '?' || c == '#' || (m_url.isSpecial() && c == '\\')) {
        if (m_atSignSeen && m_buffer.empty() && !m_options.lenient)
            return false;  // credentials without a host
        // The host starts over after the last "@".
        m_pointer -= std::ptrdiff_t(m_buffer.size()) + 1;
        m_buffer.clear();
        m_state = State::Host;
        return true;
    }
    takeRun(m_buffer, [this](char ch) { return ch == '@' || ch == '/' || ch == '?' || ch == '#' || isSpecialSlash(ch); });
    return true;
}

bool UrlParser::host(int c)
{
    // Inside brackets a colon belongs to an IPv6 address and does not start the port.
    if (c == ':' && !m_insideBrackets && (!m_options.lenient || colonEndsHost())) {
        if (m_options.lenient)
            return spellHost(c);
        if (m_buffer.empty() || !parseHost(m_buffer))
            return false;
        m_buffer.clear();
        m_state = State::Port;
        return true;
    }
    if (c == kEof || c == '/' || c == '?' || c == '#' || (m_url.isSpecial() && c == '\\')) {
        if (m_options.lenient)
            return spellHost(c);
        // The byte that ended the host is handed on, since it also tells the path start state what
        // follows.
        --m_pointer;
        if ((m_url.isSpecial() && m_buffer.empty()) || !parseHost(m_buffer))
            return false;
        m_buffer.clear();
        m_state = State::PathStart;
        return true;
    }
    if (c == '[' || c == ']') {
        m_insideBrackets = c == '[';
        m_buffer += char(c);
        return true;
    }
    takeRun(m_buffer, [this](char ch) {
        return ch == ':' || ch == '/' || ch == '?' || ch == '#' || isSpecialSlash(ch) || ch == '[' || ch == ']';
    });
    return true;
}

bool UrlParser::port(int c)
{
    if (m_options.lenient)
        return spellPort(c);
    if (c >= '0' && c <= '9') {
        m_buffer += char(c);
        return true;
    }
    if (c != kEof && c != '/' && c != '?' && c != '#' && !(m_url.isSpecial() && c == '\\'))
        return false;
    if (!m_buffer.empty()) {
        long value = 0;
        for (const char digit : m_buffer) {
            value = value * 10 + (digit - '0');
            if (value > 65535)
                return false;
        }
        m_url.m_port = value == WebUrl::defaultPort(m_url.m_kind) ? -1 : int(value);
        m_buffer.clear();
    }
    m_state = State::PathStart;
    --m_pointer;
    return true;
}

bool UrlParser::file(int c)
{
    setScheme("file");
    // A file address has a host even when it is empty, and this is set before the base is
    // consulted.
    m_url.m_hasHost = true;
    m_url.m_host.clear();
    if (c == '/' || c == '\\') {
        m_state = State::FileSlash;
        return true;
    }
    if (m_base && m_base->m_kind == Kind::File) {
        m_url.m_hasHost = m_base->m_hasHost;
        m_url.m_host = m_base->m_host;
        m_url.m_path = m_base->m_path;
        m_url.m_hasQuery = m_base->m_hasQuery;
        m_url.m_query = m_base->m_query;
        if (c == '?') {
            m_url.m_hasQuery = true;
            m_url.m_query.clear();
            m_state = State::Query;
            return true;
        }
        if (c == '#') {
            m_url.m_hasFragment = true;
            m_state = State::Fragment;
            return true;
        }
        if (c == kEof)
            return true;
        m_url.m_hasQuery = false;
        m_url.m_query.clear();
        // A reference with a drive letter of its own, such as "D:/x", replaces the base's path
        // entirely; otherwise only the last segment goes.
        if (startsWithWindowsDriveLetter(size_t(m_pointer)))
            m_url.m_path.clear();
        else
            shortenPath();
    }
    m_state = State::Path;
    --m_pointer;
    return true;
}

bool UrlParser::fileSlash(int c)
{
    if (c == '/' || c == '\\') {
        m_state = State::FileHost;
        return true;
    }
    if (m_base && m_base->m_kind == Kind::File) {
        m_url.m_hasHost = m_base->m_hasHost;
        m_url.m_host = m_base->m_host;
        if (!startsWithWindowsDriveLetter(size_t(m_pointer)) && startsWithNormalizedDriveLetter(m_base->m_path))
            m_url.m_path.append(m_base->m_path, 0, 3);
    }
    m_state = State::Path;
    --m_pointer;
    return true;
}

bool UrlParser::fileHost(int c)
{
    if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
        m_buffer += char(c);
        return true;
    }
    --m_pointer;
    if (isWindowsDriveLetter(m_buffer)) {
        m_state = State::Path;  // "file://C:/": the drive letter is the first segment, not a host
        return true;
    }
    if (m_buffer.empty()) {
        m_url.m_hasHost = true;
        m_url.m_host.clear();
    } else {
        if (!parseHost(m_buffer))
            return false;
        if (m_url.m_host == "localhost" && m_options.dialect == UrlDialect::Standard)
            m_url.m_host.clear();  // Chromium keeps it
        m_buffer.clear();
    }
    m_state = State::PathStart;
    return true;
}

bool UrlParser::pathStart(int c)
{
    if (m_url.isSpecial()) {
        m_state = State::Path;
        if (c != '/' && c != '\\')
            --m_pointer;
    } else if (c == '?') {
        m_url.m_hasQuery = true;
        m_state = State::Query;
    } else if (c == '#') {
        m_url.m_hasFragment = true;
        m_state = State::Fragment;
    } else if (c != kEof) {
        m_state = State::Path;
        if (c != '/')
            --m_pointer;
    }
    return true;
}

bool UrlParser::path(int c)
{
    const bool slash = isSpecialSlash(c);
    if (c != kEof && !slash && c != '?' && c != '#') {
        const bool chromium = m_options.dialect == UrlDialect::Chromium;
        if (c == '|' && chromium) {
            PercentEncode::appendEscaped(m_buffer, '|');  // Chromium escapes it in a path too
            return true;
        }
        // The run is escaped on its way into m_buffer, so the buffer already has its final
        // spelling when the segment ends. It stops before a "|" in Chromium's dialect because
        // Set::Path does not hold that character.
        const std::string_view run =
            takeRun([&](char ch) { return ch == '?' || ch == '#' || isSpecialSlash(ch) || (chromium && ch == '|'); });
        PercentEncode::append(m_buffer, run, Set::Path);
        return true;
    }
    // The segment is complete. Dots change the path instead of joining it, and when no slash
    // follows they leave a closing "/", since no later segment will bring one: "/a/b/.." gives
    // "/a/", while "/a/b/../c" gives "/a/c".
    if (isDoubleDot(m_buffer)) {
        shortenPath();
        if (!slash)
            m_url.m_path += '/';
    } else if (isSingleDot(m_buffer)) {
        if (!slash)
            m_url.m_path += '/';
    } else {
        // Only the first segment can be a drive, hence the test for an empty path; "C|" becomes
        // "C:", so later checks need to know just one form.
        if (m_url.m_kind == Kind::File && m_url.m_path.empty() && isWindowsDriveLetter(m_buffer))
            m_buffer[1] = ':';
        appendSegment();
    }
    m_buffer.clear();
    if (c == '?') {
        m_url.m_hasQuery = true;
        m_state = State::Query;
    } else if (c == '#') {
        m_url.m_hasFragment = true;
        m_state = State::Fragment;
    }
    return true;
}

bool UrlParser::opaquePath(int c)
{
    if (c == '?') {
        m_url.m_hasQuery = true;
        m_state = State::Query;
    } else if (c == '#') {
        m_url.m_hasFragment = true;
        m_state = State::Fragment;
    } else if (c == ' ') {
        // A space before a query or fragment is kept as %20, so it survives their removal.
        const bool beforeMore = remainingStartsWith('?') || remainingStartsWith('#');
        // Runs stop at each space so that its successor can be looked at: "x:a  ?q" keeps the
        // first space and turns the second into %20. Spaces at the very end were trimmed by
        // parse().
        m_url.m_path += beforeMore ? "%20" : " ";
    } else if (c != kEof) {
        PercentEncode::append(m_url.m_path, takeRun([](char ch) { return ch == '?' || ch == '#' || ch == ' '; }),
                              Set::C0Control);
    }
    return true;
}

bool UrlParser::query(int c)
{
    if (c != kEof && c != '#') {
        // Collected unescaped up to its end, because writeQuery() may have to convert whole
        // characters to another encoding first.
        takeRun(m_buffer, [](char ch) { return ch == '#'; });
        return true;
    }
    writeQuery();
    m_buffer.clear();
    if (c == '#') {
        m_url.m_hasFragment = true;
        m_state = State::Fragment;
    }
    return true;
}

bool UrlParser::fragment(int c)
{
    // Nothing ends a fragment but the end of the input, so it is taken in one run and a further
    // "#" stays in it.
    if (c != kEof)
        PercentEncode::append(m_url.m_fragment, takeRun([](char) { return false; }), Set::Fragment);
    return true;
}

// --- helpers ---

// The bytes from the pointer up to the first one that ends the run (or the end of the input):
// the state reads them at once, and the pointer is left on the last of them.
template <typename Ends>
std::string_view UrlParser::takeRun(Ends ends)
{
    const auto from = size_t(m_pointer);
    // The first byte is taken without asking ends: the calling state has already decided that it
    // belongs to the run.
    size_t to = from + 1;
    while (to < m_input.size() && !ends(m_input[to]))
        ++to;
    m_pointer = std::ptrdiff_t(to) - 1;
    return m_input.substr(from, to - from);
}

template <typename Ends>
void UrlParser::takeRun(std::string &into, Ends ends)
{
    const std::string_view run = takeRun(ends);
    into.append(run.data(), run.size());
}

bool UrlParser::remainingStartsWith(char c) const
{
    const auto next = size_t(m_pointer + 1);
    return m_pointer + 1 >= 0 && next < m_input.size() && m_input[next] == c;
}

bool UrlParser::startsWithWindowsDriveLetter(size_t from) const
{
    // Two characters are not enough: the drive must also end there. "C:/x" and "C|" count, "C:x"
    // does not.
    if (from + 2 > m_input.size() || !isWindowsDriveLetter(m_input.substr(from, 2)))
        return false;
    if (from + 2 == m_input.size())
        return true;
    const char next = m_input[from + 2];
    return next == '/' || next == '\\' || next == '?' || next == '#';
}

// Windows drive letters in file: addresses ("C|" as "C:"): Chromium reads them only on Windows.
bool UrlParser::isWindowsDriveLetter(std::string_view text) const
{
    return m_options.dialect == UrlDialect::Standard && isDriveLetter(text);
}

bool UrlParser::startsWithNormalizedDriveLetter(const std::string &path) const
{
    return m_options.dialect == UrlDialect::Standard && startsWithNormalizedDrive(path);
}

void UrlParser::setScheme(std::string_view scheme)
{
    // Scheme and kind are set together, so they cannot disagree. The text is expected in small
    // letters, as the scheme states collect it.
    m_url.m_scheme.assign(scheme);
    m_url.m_kind = WebUrl::schemeKind(scheme);
}

void UrlParser::copyAuthority(const WebUrl &from)
{
    m_url.m_username = from.m_username;
    m_url.m_password = from.m_password;
    m_url.m_hasHost = from.m_hasHost;
    m_url.m_host = from.m_host;
    m_url.m_port = from.m_port;
}

void UrlParser::shortenPath()
{
    std::string &path = m_url.m_path;
    // ".." cannot climb above a drive, so "/C:" stays whole. Otherwise the last segment goes with
    // its slash: "/a/b" becomes "/a", "/a" becomes empty, and an empty path stays empty.
    if (m_url.m_kind == Kind::File && path.size() == 3 && startsWithNormalizedDriveLetter(path))
        return;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        path.resize(slash);
}

void UrlParser::appendUserinfo()
{
    if (m_atSignSeen)
        m_buffer.insert(0, "%40");  // an earlier "@" belonged to the user name or password
    m_atSignSeen = true;
    for (const char c : m_buffer) {
        // The first colon separates user name and password and is dropped; later ones are part of
        // the password and written as %3A.
        if (c == ':' && !m_passwordTokenSeen) {
            m_passwordTokenSeen = true;
            continue;
        }
        PercentEncode::append(m_passwordTokenSeen ? m_url.m_password : m_url.m_username, static_cast<unsigned char>(c),
                              Set::Userinfo);
    }
    m_buffer.clear();
}

bool UrlParser::parseHost(std::string_view input)
{
    // UrlHost::parse() appends, so anything already there would end up in front of the new host.
    m_url.m_host.clear();
    m_url.m_hasHost = true;
    return UrlHost::parse(input, !m_url.isSpecial(), m_options.dialect, m_url.m_host);
}

// Chromium decodes %XX of a letter, digit, - . _ or ~ in a path.
void UrlParser::appendSegment()
{
    // Each segment brings its own slash in front, which is what lets shortenPath() cut at the last
    // one.
    m_url.m_path += '/';
    if (m_options.dialect == UrlDialect::Standard || m_buffer.find('%') == std::string::npos) {
        m_url.m_path += m_buffer;
        return;
    }
    std::string &path = m_url.m_path;
    // Decodes what needs no escape, so "%7Euser" becomes "~user". Segments that are nothing but
    // encoded dots were dealt with before this call.
    for (size_t i = 0; i < m_buffer.size(); ++i) {
        const int byte = PercentEncode::decodedByte(m_buffer, i);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                                || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        // Not where the decoded digit would make a new escape with a lone % before it
        // ("%4%41"): the path would read otherwise the next time.
        const bool makesEscape =
            PercentEncode::isHexDigit(byte)
            && ((path.size() >= 2 && path[path.size() - 2] == '%' && PercentEncode::isHexDigit(path.back()))
                || (!path.empty() && path.back() == '%' && i + 3 < m_buffer.size() && PercentEncode::isHexDigit(m_buffer[i + 3])));
        // In "%4%41" the escape stays because "A" would complete "%4A". In "%%341" it stays
        // because the decoded "4" would stand between a lone % and a "1" and read as "%41".
        if (unreserved && !makesEscape) {
            path += char(byte);
            i += 2;
        } else {
            path += m_buffer[i];
        }
    }
}

// The query in the document's encoding where the standard asks for it: a special address
// other than ws: and wss:. Characters the encoding lacks are sent as &#N;, percent-encoded.
void UrlParser::writeQuery()
{
    // The apostrophe is escaped only in the query of a special address.
    const Set set = m_url.isSpecial() ? Set::SpecialQuery : Set::Query;
    std::string &out = m_url.m_query;
    const QByteArray &encoding = m_options.encoding;
    // Chromium writes the query of ws: and wss: addresses in the document's encoding too.
    const bool webSocket = m_url.m_kind == Kind::Ws || m_url.m_kind == Kind::Wss;
    const bool legacy = !isUtf8(encoding) && m_url.isSpecial() && (!webSocket || m_options.dialect == UrlDialect::Chromium);
    if (!legacy) {
        PercentEncode::append(out, m_buffer, set);
        return;
    }
    const QString text = QString::fromUtf8(m_buffer.data(), qsizetype(m_buffer.size()));
    // Converted one character at a time, so that each one the encoding lacks can be told from its
    // neighbours.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            PercentEncode::append(out, static_cast<unsigned char>(u), set);
            continue;
        }
        // A surrogate pair is one character and must be encoded whole; i is then moved to its
        // second half, and the loop steps past it.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, length);
        i += length - 1;
        const QByteArray bytes = DocumentCharset::encode(one, encoding);
        // The character is beyond ASCII, so a result starting with "&#" is taken as the
        // substitute. Its "&" and ";" are in neither query set and are therefore escaped by hand,
        // which sets them apart from an "&" in the address itself. For "&#8364;" the 7 - 3 = 4
        // digits are copied, giving "%26%238364%3B".
        if (bytes.startsWith("&#")) {
            out += "%26%23";
            out.append(bytes.constData() + 2, size_t(bytes.size() - 3));
            out += "%3B";
        } else {
            PercentEncode::append(out, std::string_view(bytes.constData(), size_t(bytes.size())), set);
        }
    }
}
