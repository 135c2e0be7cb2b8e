/*
 * Escapes and unescapes the bytes of an address. The sets are bit masks built at compile time by
 * makeSets(), so testing a byte costs a shift and a mask; both append() overloads look it up there
 * and pass the members to appendEscaped(). decode() goes the other way through decodedByte().
 */
#include "PercentEncode.h"

#include <array>

namespace PercentEncode {

namespace {

// One bit per ASCII byte, per set.
struct AsciiSet {
    // low holds bytes 0 to 63 and high 64 to 127, so '?' (63) is the top bit of low and '@' (64)
    // the bottom bit of high.
    std::uint64_t low = 0, high = 0;
    constexpr void add(unsigned char c)
    {
        if (c < 64)
            low |= std::uint64_t(1) << c;
        else
            high |= std::uint64_t(1) << (c - 64);
    }
    constexpr void add(const char *chars)
    {
        for (; *chars; ++chars)
            add(static_cast<unsigned char>(*chars));
    }
    constexpr bool has(unsigned char c) const
    {
        // Bytes from 128 up have no bit and count as members; the range is tested first because a
        // shift by 64 or more is undefined.
        return c < 64 ? (low >> c) & 1 : c < 128 ? (high >> (c - 64)) & 1 : true;
    }
};

constexpr std::array<AsciiSet, 8> makeSets()
{
    std::array<AsciiSet, 8> sets{};
    AsciiSet c0;
    for (unsigned char c = 0; c < 0x20; ++c)
        c0.add(c);
    c0.add(0x7F);
    sets[int(Set::C0Control)] = c0;
    AsciiSet fragment = c0;
    fragment.add(" \"<>`");
    sets[int(Set::Fragment)] = fragment;
    // Starts again from the C0 set, not from Fragment, so a backtick stays as it is in a query.
    AsciiSet query = c0;
    query.add(" \"#<>");
    sets[int(Set::Query)] = query;
    AsciiSet specialQuery = query;
    specialQuery.add("'");
    sets[int(Set::SpecialQuery)] = specialQuery;
    // Built on Query rather than SpecialQuery: the apostrophe is not escaped in a path, and comes
    // back only with FormUrlEncoded.
    AsciiSet path = query;
    path.add("?^`{}");
    sets[int(Set::Path)] = path;
    AsciiSet userinfo = path;
    userinfo.add("/:;=@[\\]|");
    sets[int(Set::Userinfo)] = userinfo;
    AsciiSet component = userinfo;
    component.add("$%&+,");
    sets[int(Set::Component)] = component;
    AsciiSet form = component;
    form.add("!'()~");
    sets[int(Set::FormUrlEncoded)] = form;
    return sets;
}

constexpr std::array<AsciiSet, 8> kSets = makeSets();
constexpr char kHex[] = "0123456789ABCDEF";

int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool contains(Set set, unsigned char byte)
{
    return kSets[int(set)].has(byte);
}

void appendEscaped(std::string &out, unsigned char byte)
{
    const char escaped[3] = {'%', kHex[byte >> 4], kHex[byte & 15]};
    out.append(escaped, 3);
}

void append(std::string &out, unsigned char byte, Set set)
{
    if (kSets[int(set)].has(byte))
        appendEscaped(out, byte);
    else
        out.push_back(char(byte));
}

void append(std::string &out, std::string_view bytes, Set set)
{
    const AsciiSet &s = kSets[int(set)];
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (s.has(byte))
            appendEscaped(out, byte);
        else
            out.push_back(ch);
    }
}

bool isHexDigit(int c)
{
    return hexValue(c) >= 0;
}

int decodedByte(std::string_view text, size_t at)
{
    // A % among the last two bytes has no room for two digits and is no escape.
    if (at + 2 >= text.size() || text[at] != '%')
        return -1;
    const int high = hexValue(text[at + 1]), low = hexValue(text[at + 2]);
    return high >= 0 && low >= 0 ? high * 16 + low : -1;
}

std::string decode(std::string_view input)
{
    std::string out;
    out.reserve(input.size());
    // One pass only: "%2541" becomes "%41", not "A". An incomplete escape is copied as it stands.
    for (size_t i = 0; i < input.size(); ++i) {
        const int byte = decodedByte(input, i);
        if (byte >= 0) {
            out.push_back(char(byte));
            i += 2;
        } else {
            out.push_back(input[i]);
        }
    }
    return out;
}

} // namespace PercentEncode
