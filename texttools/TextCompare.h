#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// The text tools' one comparison: character by character after mapping a-z to A-Z and nothing
// else, the first differing code deciding, a prefix before the longer text.
// So "Word" equals "word", "Über" differs from "über" and "10" sorts before "9".

inline char16_t FoldForCompare(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Negative, zero or positive as a sorts before, equal to or after b.
int CompareText(QStringView a, QStringView b);

inline bool TextEquals(QStringView a, QStringView b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// A hash that agrees with TextEquals: texts that compare equal hash alike.
std::uint64_t FoldedHash(QStringView text);
