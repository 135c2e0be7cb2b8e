#include "KeywordMixer.h"

#include "FoldedIndex.h"
#include "SystemMemory.h"
#include "TextCompare.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace {

// Appends only lines that no kept line compares equal to. Each lookup lands at a random place
// in a table of many megabytes; holding a few lines back, with their slots prefetched, lets
// those memory accesses overlap.
class RepeatFilter {
public:
    RepeatFilter(QStringList &kept, qsizetype expected) : m_kept(kept), m_index(KeptAt{&kept}, expected) {}

    void offer(QString line)
    {
        if (m_pending == kAhead)
            take(m_next);
        Pending &slot = m_ring[m_next];
        slot.hash = FoldedHash(line);
        slot.line = std::move(line);
        m_index.prefetch(slot.hash);
        m_next = (m_next + 1) % kAhead;
        if (m_pending < kAhead)
            ++m_pending;
    }

    // Takes the lines still held back, oldest first.
    void finish()
    {
        for (qsizetype oldest = (m_next + kAhead - m_pending) % kAhead; m_pending > 0; --m_pending) {
            take(oldest);
            oldest = (oldest + 1) % kAhead;
        }
    }

private:
    static constexpr qsizetype kAhead = 16;

    struct Pending {
        QString line;
        std::uint64_t hash = 0;
    };

    // Only the line at `i` is taken; the caller keeps count of what is held back.
    void take(qsizetype i)
    {
        Pending &slot = m_ring[i];
        // Recorded under the index it gets when appended, which keyAt reaches only later.
        if (m_index.findOrAdd(slot.line, slot.hash, m_kept.size()) < 0)
            m_kept.append(std::move(slot.line));
        slot.line = QString();
    }

    struct KeptAt {
        const QStringList *kept;
        QStringView operator()(qsizetype i) const { return kept->at(i); }
    };

    QStringList &m_kept;
    FoldedIndex<KeptAt> m_index;
    Pending m_ring[kAhead];
    qsizetype m_next = 0;
    qsizetype m_pending = 0;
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

QStringList MixKeywords(const QStringList &keywords, const KeywordMixOptions &options)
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
        filter->finish();
    return lines;
}
