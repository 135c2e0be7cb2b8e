/*
 * Reads the host part of an address and appends it, in one canonical spelling, to the caller's
 * string. parse() sends a bracketed host to Ipv6Parser and serializeIpv6(), and an opaque one to
 * parseOpaqueHost(). Another host is percent-decoded and put through domainToAscii(), and only
 * then does endsInANumber() decide whether it has to be an IPv4 address, so numbers are recognised
 * in the mapped text. spellUnreadable() writes a host that cannot be read, trying parse() once
 * more for a bracketed one.
 */
#include "UrlHost.h"

#include "PercentEncode.h"

#include <QString>
#include <QUrl>

#include <cstdint>

namespace UrlHost {

namespace {

constexpr int kEof = -1;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// --- IPv4 ---

constexpr std::uint64_t kTooLarge = std::uint64_t(1) << 40;  // beyond any valid part

// One part of an IPv4 address: decimal, 0x hexadecimal or 0 octal. False: not a number.
bool ipv4Number(std::string_view part, std::uint64_t &value)
{
    if (part.empty())
        return false;
    int radix = 10;
    // The size test keeps a lone "0" decimal. "0x" with nothing after it passes and reads as 0,
    // since the loop below then has no digit to refuse.
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        part.remove_prefix(2);
        radix = 16;
    } else if (part.size() >= 2 && part[0] == '0') {
        part.remove_prefix(1);
        radix = 8;
    }
    value = 0;
    for (const char c : part) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= radix)
            return false;
        // Stops growing once past the limit, so a part with hundreds of digits cannot wrap round
        // to a small, valid number: the value before each step is below 2^40, and times 16 that
        // still fits 64 bits.
        value = value >= kTooLarge ? kTooLarge : value * std::uint64_t(radix) + std::uint64_t(digit);
    }
    return true;
}

// The parts of a dotted host, a final empty part (a trailing dot) left out unless it is the only one.
int splitParts(std::string_view host, std::string_view (&parts)[5])
{
    if (host.size() > 1 && host.back() == '.')
        host.remove_suffix(1);
    int count = 0;
    size_t from = 0;
    for (;;) {
        const size_t dot = host.find('.', from);
        if (count == 5)
            return 6;  // more parts than an IPv4 address can have
        parts[count++] = host.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
        if (dot == std::string_view::npos)
            return count;
        from = dot + 1;
    }
}

bool endsInANumber(std::string_view host)
{
    if (host.size() > 1 && host.back() == '.')
        host.remove_suffix(1);
    const size_t dot = host.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
    if (last.empty())
        return false;
    bool digits = true;
    for (const char c : last)
        digits = digits && c >= '0' && c <= '9';
    std::uint64_t ignored = 0;
    return digits || ipv4Number(last, ignored);
}

bool parseIpv4(std::string_view host, std::uint32_t &address)
{
    std::string_view parts[5];
    const int count = splitParts(host, parts);
    if (count > 4)
        return false;
    std::uint64_t numbers[4] = {};
    for (int i = 0; i < count; ++i) {
        if (!ipv4Number(parts[i], numbers[i]))
            return false;
        if (i < count - 1 && numbers[i] > 255)
            return false;
    }
    // The last part fills all the bytes the others leave, so its limit is 256 to the power (5 -
    // count). In "127.1" count is 2: the 1 may go up to 2^24 - 1, 127 is shifted by 24 bits, and
    // the sum is 127.0.0.1.
    const std::uint64_t last = numbers[count - 1];
    if (last >= (std::uint64_t(1) << (8 * (5 - count))))
        return false;
    std::uint64_t value = last;
    for (int i = 0; i < count - 1; ++i)
        value += numbers[i] << (8 * (3 - i));
    address = std::uint32_t(value);
    return true;
}

void serializeIpv4(std::uint32_t address, std::string &out)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift > 0)
            out += '.';
    }
}

// --- IPv6 ---

struct Ipv6Parser {
    // The text between the brackets. It is only viewed, so the host's characters must outlive the
    // parser.
    std::string_view input;
    UrlDialect dialect;
    size_t pointer = 0;
    std::uint16_t address[8] = {};

    // Goes through unsigned char so that a byte of 0xFF is not mistaken for kEof, which is -1.
    int at(size_t i) const { return i < input.size() ? static_cast<unsigned char>(input[i]) : kEof; }
    int c() const { return at(pointer); }
    static int hex(int ch)
    {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    }

    // An IPv4 address written in the last two pieces.
    bool ipv4Tail(int &pieceIndex)
    {
        // The four numbers need two whole pieces, so the tail can start at piece 6 at the latest.
        if (pieceIndex > 6)
            return false;
        if (dialect == UrlDialect::Chromium) {
            // As a host's IPv4 address: fewer parts and a final dot allowed.
            std::uint32_t v4 = 0;
            if (!parseIpv4(input.substr(pointer), v4))
                return false;
            address[pieceIndex++] = std::uint16_t(v4 >> 16);
            address[pieceIndex++] = std::uint16_t(v4 & 0xFFFF);
            pointer = input.size();
            return true;
        }
        int numbersSeen = 0;
        while (c() != kEof) {
            int ipv4Piece = -1;
            if (numbersSeen > 0) {
                if (c() != '.' || numbersSeen >= 4)
                    return false;
                ++pointer;
            }
            if (c() < '0' || c() > '9')
                return false;
            while (c() >= '0' && c() <= '9') {
                const int number = c() - '0';
                // A piece that is already 0 takes no further digit, so "01" is refused here,
                // unlike in a host's own IPv4 address, where it is octal.
                if (ipv4Piece < 0)
                    ipv4Piece = number;
                else if (ipv4Piece == 0)
                    return false;
                else
                    ipv4Piece = ipv4Piece * 10 + number;
                if (ipv4Piece > 255)
                    return false;
                ++pointer;
            }
            // Two numbers share a piece: 192 and then 168 give 0xC0 * 0x100 + 0xA8 = 0xC0A8, and
            // the index moves on after the second and the fourth.
            address[pieceIndex] = std::uint16_t(address[pieceIndex] * 0x100 + ipv4Piece);
            ++numbersSeen;
            if (numbersSeen == 2 || numbersSeen == 4)
                ++pieceIndex;
        }
        return numbersSeen == 4;
    }

    // Fills address from left to right and notes in compress the index after the "::". The zeros
    // it stands for are put in place at the end, once the number of pieces after it is known.
    bool parse()
    {
        int pieceIndex = 0;
        int compress = -1;
        if (c() == ':') {
            if (at(pointer + 1) != ':')
                return false;
            pointer += 2;
            // The "::" takes up a piece of its own, which stays 0, so it stands for at least one
            // zero piece.
            compress = ++pieceIndex;
        }
        while (c() != kEof) {
            if (pieceIndex == 8)
                return false;
            if (c() == ':') {
                if (compress >= 0)
                    return false;
                ++pointer;
                compress = ++pieceIndex;
                continue;
            }
            int value = 0, length = 0;
            while (length < 4 && hex(c()) >= 0) {
                value = value * 0x10 + hex(c());
                ++pointer;
                ++length;
            }
            if (c() == '.') {
                if (length == 0)
                    return false;
                pointer -= size_t(length);
                if (!ipv4Tail(pieceIndex))
                    return false;
                break;
            }
            if (c() == ':') {
                ++pointer;
                // A single colon must be followed by something, so "1:" fails; in "1::" the second
                // colon is still to come and the loop takes it.
                if (c() == kEof)
                    return false;
            } else if (c() != kEof) {
                return false;
            }
            address[pieceIndex++] = std::uint16_t(value);
        }
        if (compress >= 0) {
            // Moves the pieces after the "::" to the end, last one first. "1::2" leaves 1, 0, 2
            // with compress 2 and pieceIndex 3, so one swap exchanges pieces 2 and 7. Without a
            // "::" all eight pieces must have been written.
            int swaps = pieceIndex - compress;
            pieceIndex = 7;
            while (pieceIndex != 0 && swaps > 0) {
                std::swap(address[pieceIndex], address[compress + swaps - 1]);
                --pieceIndex;
                --swaps;
            }
            return true;
        }
        return pieceIndex == 8;
    }
};

void serializeIpv6(const std::uint16_t (&address)[8], std::string &out)
{
    // The first longest run of two or more zero pieces is written "::".
    int compress = -1, bestLength = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && address[j] == 0)
            ++j;
        // Strictly greater, so of two equal runs the first wins; bestLength starts at 1, so a
        // single zero piece is written as "0".
        if (j - i > bestLength) {
            compress = i;
            bestLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    static const char kHex[] = "0123456789abcdef";
    out += '[';
    for (int i = 0; i < 8; ++i) {
        if (i == compress) {
            // A piece before the run has already written its own colon, so one more completes the
            // "::"; only a run at the very start needs both.
            out += i == 0 ? "::" : ":";
            i += bestLength - 1;
            continue;
        }
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int digit = (address[i] >> shift) & 15;
            // Leading zeros are skipped, but the digit at shift 0 is written whatever it is, so a
            // zero piece still gives "0".
            if (leading && digit == 0 && shift > 0)
                continue;
            leading = false;
            out += kHex[digit];
        }
        if (i != 7)
            out += ':';
    }
    out += ']';
}

// --- domains ---

bool hasAcePrefix(std::string_view domain)
{
    for (size_t label = 0; label < domain.size();) {
        if (domain.size() - label >= 4 && lower(domain[label]) == 'x' && lower(domain[label + 1]) == 'n'
            && domain[label + 2] == '-' && domain[label + 3] == '-')
            return true;
        const size_t dot = domain.find('.', label);
        if (dot == std::string_view::npos)
            break;
        label = dot + 1;
    }
    return false;
}

// Domain to ASCII. IDNA is Qt's (QUrl::toAce), as the addresses read before this parser
// existed had it; a domain in plain ASCII needs none, only small letters.
bool domainToAscii(std::string_view domain, std::string &out)
{
    bool ascii = true;
    for (const char c : domain)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    const size_t start = out.size();
    // A label starting with "xn--" is ASCII yet already encoded, so such a domain goes through
    // QUrl::toAce as well.
    if (ascii && !hasAcePrefix(domain)) {
        for (const char c : domain)
            out += lower(c);
    } else {
        const QByteArray ace = QUrl::toAce(QString::fromUtf8(domain.data(), qsizetype(domain.size())));
        if (ace.isEmpty())
            return false;
        out.append(ace.constData(), size_t(ace.size()));
    }
    if (out.size() == start)
        return false;
    // Checked on the result, not the input, because percent-decoding or IDNA mapping can bring
    // such a character in: "a%2Fb" arrives here as "a/b" and is refused. The caller cuts off what
    // was appended by then.
    for (size_t i = start; i < out.size(); ++i)
        if (isForbiddenDomainCodePoint(static_cast<unsigned char>(out[i])))
            return false;
    return true;
}

// Chromium writes only these as they are in a domain.
bool keptByChromium(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '_' || c == ':'
           || c == '[' || c == ']';
}

void escapeAsChromium(std::string &host, size_t from)
{
    // Most hosts need no change, and this scan spares them a copy. It stops at a capital letter
    // too, since those are not in the kept set and are made small below.
    size_t i = from;
    while (i < host.size() && keptByChromium(static_cast<unsigned char>(host[i])))
        ++i;
    if (i == host.size())
        return;
    std::string escaped(host, from, i - from);
    for (; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(lower(host[i]));
        if (keptByChromium(c))
            escaped += char(c);
        else
            PercentEncode::appendEscaped(escaped, c);
    }
    host.replace(from, std::string::npos, escaped);
}

bool parseOpaqueHost(std::string_view input, std::string &out)
{
    // The whole input is tested before anything is appended, so a refusal leaves out untouched. A
    // % is allowed and C0Control does not hold it, so existing escapes stay as written.
    for (const char c : input)
        if (isForbiddenHostCodePoint(static_cast<unsigned char>(c)))
            return false;
    PercentEncode::append(out, input, PercentEncode::Set::C0Control);
    return true;
}

} // namespace

bool isForbiddenHostCodePoint(int c)
{
    switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<': case '>':
    case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
        return true;
    default:
        return false;
    }
}

bool isForbiddenDomainCodePoint(int c)
{
    // The % is barred because a domain has been decoded by now: one still present came from
    // something like "%25".
    return isForbiddenHostCodePoint(c) || (c >= 0 && c <= 0x1F) || c == '%' || c == 0x7F;
}

bool parse(std::string_view input, bool isOpaque, UrlDialect dialect, std::string &out)
{
    // Brackets are tested before isOpaque, so an IPv6 address is read the same way under a scheme
    // that is not special.
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']')
            return false;
        Ipv6Parser v6{input.substr(1, input.size() - 2), dialect};
        if (!v6.parse())
            return false;
        serializeIpv6(v6.address, out);
        return true;
    }
    if (isOpaque)
        return parseOpaqueHost(input, out);

    // Declared outside the block because input views it for the rest of the function.
    std::string decoded;
    if (input.find('%') != std::string_view::npos) {
        decoded = PercentEncode::decode(input);
        input = decoded;
    }
    const size_t start = out.size();
    if (!domainToAscii(input, out)) {
        out.resize(start);
        return false;
    }
    const std::string_view ascii(out.data() + start, out.size() - start);
    if (!endsInANumber(ascii)) {
        if (dialect == UrlDialect::Chromium)
            escapeAsChromium(out, start);
        return true;
    }
    std::uint32_t address = 0;
    const bool ok = parseIpv4(ascii, address);
    out.resize(start);
    if (ok)
        serializeIpv4(address, out);
    return ok;
}

void spellUnreadable(std::string_view input, std::string &out)
{
    std::string decoded = PercentEncode::decode(input);
    // Looks at the decoded text, so a host written "%5B::1%5D" gets a second chance as "[::1]".
    // When that fails too, parse() has added nothing and the original spelling is used.
    if (!decoded.empty() && decoded.front() == '[') {
        if (!parse(decoded, false, UrlDialect::Chromium, out)) {
            const size_t start = out.size();
            out.append(input);
            escapeAsChromium(out, start);
        }
        return;
    }
    bool ascii = true;
    for (const char c : decoded)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) {
        // IDNA where it succeeds; else the compatibility mapping alone, and what is still
        // beyond ASCII is written as the replacement character.
        const QString text = QString::fromUtf8(decoded.data(), qsizetype(decoded.size()));
        QByteArray mapped = QUrl::toAce(text);
        if (mapped.isEmpty()) {
            QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
            // Goes by UTF-16 units, so a character outside the basic plane leaves two replacement
            // characters, each written later as %EF%BF%BD.
            for (QChar &ch : folded)
                if (ch.unicode() >= 0x80)
                    ch = QChar::ReplacementCharacter;
            mapped = folded.toUtf8();
        }
        // The mapping can turn a full-width percent sign into a plain %, which forms escapes that
        // were not there at the first decoding.
        decoded = PercentEncode::decode(std::string_view(mapped.constData(), size_t(mapped.size())));
    }
    const size_t start = out.size();
    out += decoded;
    escapeAsChromium(out, start);
}

} // namespace UrlHost
