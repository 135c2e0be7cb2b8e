// The lenient reading behind WebUrl::spellingOfFailure: what Chromium writes for an input that
// is no address. It reads the input as the parser does, but keeps a host or port it cannot
// read, written as Chromium writes it, instead of failing.

#include "UrlParser.h"

#include "PercentEncode.h"
#include "UrlHost.h"

#include <algorithm>

using PercentEncode::Set;

// Chromium takes the port from the last colon of the authority, unless a "]" follows it.
bool UrlParser::colonEndsHost() const
{
    for (auto i = size_t(m_pointer + 1); i < m_input.size(); ++i) {
        const char c = m_input[i];
        if (c == '/' || c == '?' || c == '#' || (m_url.isSpecial() && c == '\\'))
            break;
        if (c == ':' || c == ']')
            return false;
    }
    return true;
}

// The host as Chromium writes one: read as the standard reads it where it can, else as it
// stands, escaped. An empty host with nothing after it leaves only "scheme:".
bool UrlParser::spellHost(int c)
{
    m_url.m_hasHost = true;
    m_url.m_host.clear();
    if (m_buffer.empty() && c == kEof && m_url.m_username.empty() && m_url.m_password.empty()) {
        m_url.m_hasHost = false;
        return true;  // the pointer stays at the end: nothing more is read
    }
    if (!m_buffer.empty() && !UrlHost::parse(m_buffer, !m_url.isSpecial(), m_options.dialect, m_url.m_host)) {
        m_url.m_host.clear();
        UrlHost::spellUnreadable(m_buffer, m_url.m_host);
    }
    m_buffer.clear();
    if (c == ':') {
        m_state = State::Port;
    } else {
        m_state = State::PathStart;
        --m_pointer;
    }
    return true;
}

// A port that is no number up to 65535 is written after the host as it stands, escaped.
bool UrlParser::spellPort(int c)
{
    if (c != kEof && c != '/' && c != '?' && c != '#' && !(m_url.isSpecial() && c == '\\')) {
        m_portUnreadable = m_portUnreadable || c < '0' || c > '9';
        m_buffer += char(c);
        return true;
    }
    long value = 0;
    if (!m_portUnreadable)
        for (const char digit : m_buffer)
            value = std::min(value * 10 + (digit - '0'), 65536L);
    if (m_portUnreadable || value > 65535) {
        m_url.m_host += ':';
        for (const char byte : m_buffer) {
            if (byte == ' ')
                m_url.m_host += "%20";
            else
                PercentEncode::append(m_url.m_host, static_cast<unsigned char>(byte), Set::C0Control);
        }
    } else if (!m_buffer.empty() && value != WebUrl::defaultPort(m_url.m_kind)) {
        m_url.m_port = int(value);
    }
    m_buffer.clear();
    m_state = State::PathStart;
    --m_pointer;
    return true;
}
