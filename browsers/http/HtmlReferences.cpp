/*
 * Turns a raw attribute value into its text in one left-to-right pass, or gives up on the whole
 * value. decodeAttribute copies ordinary bytes and hands each ampersand to numeric or named, which
 * share its position and output. Both change them only when they return Decoded; on Literal the
 * caller writes the ampersand itself, and on Unknown it drops everything gathered so far.
 */
#include "HtmlReferences.h"

#include <algorithm>
#include <cstdint>

namespace HtmlReferences {

namespace {

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool isAlnum(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr int hexValue(char c)
{
    return isDigit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The names a reference may use without its ';' (the legacy ones).
constexpr std::string_view kLegacy[] = {
    "AElig", "AMP", "Aacute", "Acirc", "Agrave", "Aring", "Atilde", "Auml", "COPY", "Ccedil", "ETH", "Eacute",
    "Ecirc", "Egrave", "Euml", "GT", "Iacute", "Icirc", "Igrave", "Iuml", "LT", "Ntilde", "Oacute", "Ocirc",
    "Ograve", "Oslash", "Otilde", "Ouml", "QUOT", "REG", "THORN", "Uacute", "Ucirc", "Ugrave", "Uuml", "Yacute",
    "aacute", "acirc", "acute", "aelig", "agrave", "amp", "aring", "atilde", "auml", "brvbar", "ccedil", "cedil",
    "cent", "copy", "curren", "deg", "divide", "eacute", "ecirc", "egrave", "eth", "euml", "frac12", "frac14",
    "frac34", "gt", "iacute", "icirc", "iexcl", "igrave", "iquest", "iuml", "laquo", "lt", "macr", "micro",
    "middot", "nbsp", "not", "ntilde", "oacute", "ocirc", "ograve", "ordf", "ordm", "oslash", "otilde", "ouml",
    "para", "plusmn", "pound", "quot", "raquo", "reg", "sect", "shy", "sup1", "sup2", "sup3", "szlig", "thorn",
    "times", "uacute", "ucirc", "ugrave", "uml", "uuml", "yacute", "yen", "yuml"};

// Gives 0 when no name matches. The comparison is case-sensitive, and a word shorter than a name
// simply fails it, as substr stops at the word's end.
size_t longestLegacyPrefix(std::string_view word)
{
    size_t longest = 0;
    for (std::string_view name : kLegacy)
        if (name.size() > longest && word.substr(0, name.size()) == name)
            longest = name.size();
    return longest;
}

// Expects a code point that plain() has accepted, so surrogates and values above 0x10FFFF never
// get here. For example 0xE9 takes the two-byte branch and becomes C3 A9.
void appendUtf8(std::string &out, std::uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A code point a numeric reference gives as it is: no parse error that replaces or remaps it.
bool plain(std::uint32_t c)
{
    if (c == '\t' || c == '\n' || c == '\f')
        return true;
    // A carriage return lands here too, so "&#13;" is refused although a raw one is normalised.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    // The mask catches the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE.
    return !(c >= 0xFDD0 && c <= 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

enum class Outcome { Literal, Decoded, Unknown };

// "&#..." at raw[i]: decoded into out, or left to the caller as text, or not handled here.
Outcome numeric(std::string_view raw, size_t &i, std::string &out)
{
    size_t j = i + 2;
    const bool hex = j < raw.size() && (raw[j] == 'x' || raw[j] == 'X');
    if (hex)
        ++j;
    const size_t digitsFrom = j;
    std::uint64_t value = 0;
    // Eight digits at most keep the value within 32 bits (FFFFFFFF in hex), so the later casts
    // lose nothing. A ninth digit then stands where ';' must be and makes the reference Unknown.
    while (j < raw.size() && (hex ? hexValue(raw[j]) >= 0 : isDigit(raw[j])) && j - digitsFrom < 8) {
        value = value * (hex ? 16 : 10) + std::uint64_t(hex ? hexValue(raw[j]) : raw[j] - '0');
        ++j;
    }
    // Without digits, as in "&#;" or "&#x;", i stays put and the characters after the ampersand
    // are copied as text.
    if (j == digitsFrom)
        return Outcome::Literal;
    if (j >= raw.size() || raw[j] != ';' || !plain(std::uint32_t(value)))
        return Outcome::Unknown;
    appendUtf8(out, std::uint32_t(value));
    i = j + 1;
    return Outcome::Decoded;
}

// "&name" at raw[i].
Outcome named(std::string_view raw, size_t &i, std::string &out)
{
    size_t end = i + 1;
    while (end < raw.size() && isAlnum(raw[end]))
        ++end;
    const std::string_view word = raw.substr(i + 1, end - i - 1);
    if (word.empty())
        return Outcome::Literal;
    if (end < raw.size() && raw[end] == ';') {
        static constexpr std::pair<std::string_view, char> kPlain[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        // Names match whole and by case, so "&AMP;" is Unknown.
        for (const auto &[name, c] : kPlain) {
            if (word == name) {
                out += c;
                i = end + 1;
                return Outcome::Decoded;
            }
        }
        return Outcome::Unknown;
    }
    // Without ';', in an attribute, a legacy name followed by a letter, a digit or '=' is text.
    const size_t legacy = longestLegacyPrefix(word);
    if (legacy == 0 || legacy < word.size() || (end < raw.size() && raw[end] == '='))
        return Outcome::Literal;
    return Outcome::Unknown;
}

} // namespace

std::optional<std::string> decodeAttribute(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == '\r') {
            out += '\n';
            // A "\r\n" pair counts as one line break.
            i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        const bool isNumeric = i + 1 < raw.size() && raw[i + 1] == '#';
        // Decoding moves i past the ';', so its result is not read again: "&amp;lt;" gives "&lt;".
        const Outcome outcome = isNumeric ? numeric(raw, i, out) : named(raw, i, out);
        if (outcome == Outcome::Unknown)
            return std::nullopt;
        if (outcome == Outcome::Literal) {
            out += '&';
            ++i;
        }
    }
    return out;
}

} // namespace HtmlReferences
