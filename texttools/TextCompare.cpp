#include "TextCompare.h"

#include <cstdint>

int CompareText(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    const QChar *pa = a.data();
    const QChar *pb = b.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = FoldForCompare(pa[i].unicode());
        const char16_t y = FoldForCompare(pb[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::uint64_t FoldedHash(QStringView text)
{
    // FNV-1a over the folded code units, then a final mix so that the low bits used by
    // power-of-two tables depend on every character.
    std::uint64_t h = 14695981039346656037ull;
    const QChar *p = text.data();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        h ^= FoldForCompare(p[i].unicode());
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}
