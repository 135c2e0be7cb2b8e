#include "KeywordMixer.h"

#include "FoldedIndex.h"
#include "TextCompare.h"

namespace {

// Removes every line that compares equal to an earlier one; the rest keep their order.
void RemoveRepeats(QStringList &lines)
{
    // Each lookup lands at a random place in a table of many megabytes; hashing a few lines ahead
    // and prefetching their slots lets those memory accesses overlap.
    constexpr qsizetype kAhead = 16;
    const qsizetype n = lines.size();
    std::uint64_t ahead[kAhead];
    auto lineAt = [&lines](qsizetype i) { return QStringView(lines.at(i)); };
    FoldedIndex<decltype(lineAt)> earlier(lineAt, n);
    for (qsizetype i = 0; i < qMin(n, kAhead); ++i) {
        ahead[i] = FoldedHash(lines.at(i));
        earlier.prefetch(ahead[i]);
    }
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint64_t hash = ahead[i % kAhead];
        if (i + kAhead < n) {
            ahead[i % kAhead] = FoldedHash(lines.at(i + kAhead));
            earlier.prefetch(ahead[i % kAhead]);
        }
        // Line i moves down to `kept` only after being recorded under that index, and the lines
        // below `kept` that the index refers to are never overwritten.
        if (earlier.findOrAdd(lines.at(i), hash, kept) < 0) {
            if (kept != i)
                lines[kept] = std::move(lines[i]);
            ++kept;
        }
    }
    lines.resize(kept);
}

} // namespace

QStringList MixKeywords(const QStringList &keywords, const KeywordMixOptions &options)
{
    const qsizetype n = keywords.size();
    QStringList lines;
    if (n == 0)
        return lines;
    lines.reserve(n * n - 1);

    QString combination;
    bool first = true;
    for (qsizetype a = 0; a < n; ++a) {
        for (qsizetype b = 0; b < n; ++b) {
            const bool changed = !TextEquals(keywords.at(a), keywords.at(b));
            if (changed) {
                const QString &left = keywords.at(a);
                const QString &right = keywords.at(b);
                combination = QString();
                combination.reserve(left.size() + 1 + right.size());
                combination += left;
                combination += QLatin1Char(' ');
                combination += right;
                if (options.noBlank)
                    combination.remove(QLatin1Char(' '));
            }
            if (first) {
                // The line of the first pair, a keyword with itself, is always empty and deleted.
                first = false;
                continue;
            }
            // An unchanged combination repeats the line just before it, which the filter would
            // remove anyway; dropping it here spares the filter most of its work.
            if (options.doubleFilter && !changed && !lines.isEmpty())
                continue;
            lines.append(combination);
        }
    }
    if (options.doubleFilter)
        RemoveRepeats(lines);
    return lines;
}
