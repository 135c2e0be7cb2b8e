#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The URL Standard's percent-encode sets and percent-decoding. Addresses are read as UTF-8
// bytes: a code point beyond ASCII is encoded by encoding each byte of its UTF-8 form, and
// every byte above 0x7E is in every set.
namespace PercentEncode {

// Each set holds the one before it, as the standard defines them.
enum class Set : std::uint8_t {
    C0Control,       // C0 controls and everything above ~
    Fragment,        // and space " < > `
    Query,           // C0 control set and space " # < >
    SpecialQuery,    // and '
    Path,            // query set and ? ^ ` { }
    Userinfo,        // and / : ; = @ [ \ ] |
    Component,       // and $ % & + ,
    FormUrlEncoded,  // and ! ' ( ) ~
};

bool contains(Set set, unsigned char byte);

// One byte, as %XX (capital hex digits) when the set holds it.
void append(std::string &out, unsigned char byte, Set set);
void append(std::string &out, std::string_view bytes, Set set);
// %XX whatever the byte.
void appendEscaped(std::string &out, unsigned char byte);

bool isHexDigit(int c);
// The byte a %XX at text[at] names; -1 when no valid %XX is there.
int decodedByte(std::string_view text, size_t at);
// The bytes with each % followed by two hex digits replaced by the byte they name.
std::string decode(std::string_view input);

} // namespace PercentEncode
