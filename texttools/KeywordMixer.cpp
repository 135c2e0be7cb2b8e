#include "KeywordMixer.h"

#include "FoldedIndex.h"
#include "SystemMemory.h"
#include "TextCompare.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace {

// Keeps only lines that no earlier kept line compares equal to. New lines are appended to the
// kept ones and checked in batches of at most kBatch, each moved down over the repeats before
// it, so only kept lines pile up. Each lookup lands at a random place in a table of many
// megabytes; hashing a few lines ahead and prefetching their slots lets those accesses overlap.
class RepeatFilter {
public:
    RepeatFilter(QStringList &lines, qsizetype expected) : m_lines(lines), m_index(LineAt{&lines}, expected) {}

    void offer(const QString &line)
    {
        m_lines.append(line);
        if (m_lines.size() - m_kept == kBatch)
            flush();
    }

    // Checks the lines not yet checked.
    void flush()
    {
        const qsizetype n = m_lines.size();
        std::uint64_t ahead[kAhead];
        for (qsizetype i = m_kept; i < qMin(n, m_kept + kAhead); ++i) {
            ahead[i % kAhead] = FoldedHash(m_lines.at(i));
            m_index.prefetch(ahead[i % kAhead]);
        }
        for (qsizetype i = m_kept; i < n; ++i) {
            const std::uint64_t hash = ahead[i % kAhead];
            if (i + kAhead < n) {
                ahead[i % kAhead] = FoldedHash(m_lines.at(i + kAhead));
                m_index.prefetch(ahead[i % kAhead]);
            }
            // Line i moves down to `m_kept` only after being recorded under that index, and the
            // lines below `m_kept` that the index refers to are never overwritten.
            if (m_index.findOrAdd(m_lines.at(i), hash, m_kept) < 0) {
                if (m_kept != i)
                    m_lines[m_kept] = std::move(m_lines[i]);
                ++m_kept;
            }
        }
        m_lines.resize(m_kept);
    }

private:
    static constexpr qsizetype kAhead = 16;
    static constexpr qsizetype kBatch = 4096;

    struct LineAt {
        const QStringList *lines;
        QStringView operator()(qsizetype i) const { return lines->at(i); }
    };

    QStringList &m_lines;
    FoldedIndex<LineAt> m_index;
    qsizetype m_kept = 0;  // lines below this are checked and kept
};

// Rough bytes per kept line: the list's entry, the string's heap block and its characters, and
// with the filter the index's share of slots.
double BytesPerLine(double averageChars, bool doubleFilter)
{
    return 24 + 40 + 2 * averageChars + (doubleFilter ? 32 : 0);
}

void CheckMemory(const QStringList &keywords, qsizetype bound, const KeywordMixOptions &options)
{
    double chars = 0;
    for (const QString &keyword : keywords)
        chars += double(keyword.size());
    const double averagePair = 2 * chars / double(keywords.size()) + 1;
    const double needed = double(bound) * BytesPerLine(averagePair, options.doubleFilter);
    const double limit = double(options.memoryLimit != 0 ? options.memoryLimit : PhysicalMemoryBytes());
    if (limit > 0 && needed > limit)
        throw KeywordMixTooLarge(keywords.size(), double(bound), needed, limit);
}

} // namespace

KeywordMixTooLarge::KeywordMixTooLarge(qsizetype keywords, double lines, double bytesNeeded,
                                       double bytesAvailable)
    // Translated where a program installs translations (Lexibox in German); English elsewhere.
    : TextToolsError(QCoreApplication::translate("TextTools",
                                                 "%1 keywords make up to %2 lines, which need about %3 GB of "
                                                 "memory; this computer has %4 GB. Mix fewer keywords at a time.")
                         .arg(keywords)
                         .arg(lines, 0, 'f', 0)
                         .arg(bytesNeeded / 1e9, 0, 'f', 1)
                         .arg(bytesAvailable / 1e9, 0, 'f', 1)),
      m_keywords(keywords), m_lines(lines), m_bytesNeeded(bytesNeeded), m_bytesAvailable(bytesAvailable)
{
}

qsizetype KeywordMixLineBound(const QStringList &keywords, bool doubleFilter)
{
    const qsizetype n = keywords.size();
    if (n == 0)
        return 0;
    if (!doubleFilter)
        return n * n - 1;
    auto keywordAt = [&keywords](qsizetype i) { return QStringView(keywords.at(i)); };
    FoldedIndex<decltype(keywordAt)> distinct(keywordAt, n);
    qsizetype d = 0;
    for (qsizetype i = 0; i < n; ++i)
        d += distinct.findOrAdd(keywords.at(i), i) < 0;
    return qMin(n * n - 1, d * (d - 1) + 1);
}

QStringList MixKeywords(const QStringList &keywords, const KeywordMixOptions &options, JobControl *control)
{
    const qsizetype n = keywords.size();
    QStringList lines;
    if (n == 0)
        return lines;
    const qsizetype bound = KeywordMixLineBound(keywords, options.doubleFilter);
    CheckMemory(keywords, bound, options);
    lines.reserve(bound);

    std::optional<RepeatFilter> filter;
    if (options.doubleFilter)
        filter.emplace(lines, bound);

    QString combination;
    bool first = true;
    bool offered = false;
    for (qsizetype a = 0; a < n; ++a) {
        CheckJob(control, a, n);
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
            if (!filter) {
                lines.append(combination);
                continue;
            }
            // An unchanged combination repeats the line offered just before it, which the filter
            // would drop anyway; dropping it here spares the filter most of its work.
            if (!changed && offered)
                continue;
            filter->offer(combination);
            offered = true;
        }
    }
    if (filter)
        filter->flush();
    return lines;
}
