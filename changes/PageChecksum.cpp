#include "PageChecksum.h"

#include <QtEndian>
#include <cstring>

namespace {

// MurmurHash64A over the text's UTF-16 code units, taken four to a 64-bit word, the first in
// the low bits, on every machine alike: a store moved to another machine keeps its checksums.
// A line break is hashed as a blank, so the normalised text needs no copy. A fraction of the
// cost of a cryptographic hash, and a crawl takes one of every page.
quint64 wordsHash(QStringView text)
{
    constexpr quint64 m = 0xc6a4a7935bd1e995ULL;
    constexpr int r = 47;
    constexpr quint64 lanes = 0x0001000100010001ULL;
    const char16_t *units = text.utf16();
    const qsizetype n = text.size();
    quint64 h = 0x9e3779b97f4a7c15ULL ^ (quint64(n) * 2 * m);
    auto mix = [&](quint64 k) {
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    };
    // The 16-bit lanes that hold '\n' become ' ': lanes equal to '\n' are found without a
    // branch, and get '\n' ^ ' ' added by exclusive or.
    auto blanked = [](quint64 k) {
        const quint64 x = k ^ (lanes * u'\n');
        const quint64 high = 0x8000800080008000ULL;
        const quint64 zero = ~(((x & ~high) + ~high) | x) & high;
        return k ^ ((zero >> 15) * quint64(u'\n' ^ u' '));
    };
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 k;
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(&k, units + i, sizeof k);
        } else {
            k = quint64(units[i]) | quint64(units[i + 1]) << 16 | quint64(units[i + 2]) << 32
                | quint64(units[i + 3]) << 48;
        }
        mix(blanked(k));
    }
    if (i < n) {
        quint64 k = 0;
        for (int shift = 0; i < n; ++i, shift += 16)
            k |= quint64(units[i] == u'\n' ? u' ' : units[i]) << shift;
        h ^= k;
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

QRegularExpression compiled(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption);
}

} // namespace

PageChecksum::PageChecksum(const QStringList &ignorePatterns) : m_patterns(ignorePatterns)
{
    for (const QString &pattern : ignorePatterns)
        m_ignore.append(compiled(pattern));
}

QString PageChecksum::patternError(const QString &pattern)
{
    const QRegularExpression re = compiled(pattern);
    if (re.isValid())
        return QString();
    return QStringLiteral("\"%1\" is no valid regular expression: %2 at offset %3")
        .arg(pattern, re.errorString())
        .arg(re.patternErrorOffset());
}

quint64 PageChecksum::of(const QString &normalisedText) const
{
    // Normalised text has single blanks between the words of a line already.
    if (m_ignore.isEmpty())
        return wordsHash(normalisedText);
    QString text = normalisedText;
    for (const QRegularExpression &re : m_ignore)
        text.remove(re);
    QString words;
    words.reserve(text.size());
    bool blank = false;
    for (const QChar c : std::as_const(text)) {
        if (c.isSpace()) {
            blank = !words.isEmpty();
            continue;
        }
        if (blank)
            words += u' ';
        blank = false;
        words += c;
    }
    return wordsHash(words);
}
