#include "LookaheadGuess.h"

#include "Box.h"

#include <QSet>

namespace {

QString documentOf(const QString &url)
{
    const qsizetype hash = url.indexOf(u'#');
    return hash < 0 ? url : url.left(hash);
}

// One guess: the addresses named so far, and the lines it may still look at. Each step returns
// false once the guess is complete.
class Guess {
public:
    Guess(const QString &current, const GuessSources &sources)
        : m_current(current), m_currentDocument(documentOf(current)), m_sources(sources),
          m_budget(16 * sources.lookahead + 64)
    {
    }

    bool consider(const QString &url)
    {
        --m_budget;
        if (url != m_current && !m_named.contains(url) && !m_sources.leftAlone(url)) {
            m_hints.append(url);
            m_named.insert(url);
            if (const QString document = documentOf(url); document != m_currentDocument)
                m_documents.insert(document);
        }
        return m_documents.size() < m_sources.lookahead && m_budget > 0;
    }
    // The follow-box lines after line i, up to the count the block took at its start.
    bool followLinesAfter(int i, int followCount)
    {
        for (int k = i + 1; k < followCount; ++k)
            if (!consider(m_sources.follow.line(k)))
                return false;
        return true;
    }
    // The buffer's lines from line `from` to its end now.
    bool bufferLines(int from)
    {
        const int count = m_sources.deepLinks.count();
        for (int k = from; k < count; ++k)
            if (!consider(m_sources.deepLinks.line(k)))
                return false;
        return true;
    }
    // The pending entries from index p on.
    bool entriesFrom(size_t p, const std::vector<int> &entries)
    {
        for (; p < entries.size(); ++p)
            if (!consider(m_sources.deepLinks.line(entries[p])))
                return false;
        return true;
    }
    const QStringList &hints() const { return m_hints; }

private:
    const QString &m_current;
    const QString m_currentDocument;
    const GuessSources &m_sources;
    int m_budget;
    QStringList m_hints;
    QSet<QString> m_named;
    QSet<QString> m_documents;
};

} // namespace

QStringList guessUpcoming(const QString &current, const GuessPoint &at, const BlockWalk &walk,
                          const GuessSources &sources)
{
    if (!sources.bufferKept)
        return {};
    Guess guess(current, sources);
    const PendingLinks &pending = walk.pending;
    if (at.pass < 0) {
        if (walk.depth < 0 || (guess.entriesFrom(0, pending.entries) && guess.bufferLines(pending.known)))
            guess.followLinesAfter(at.followIndex, walk.followCount);
        return guess.hints();
    }
    if (!guess.entriesFrom(at.entry + 1, pending.entries))
        return guess.hints();
    if (at.pass < walk.depth) {
        guess.bufferLines(at.passCount);
        return guess.hints();
    }
    // What the last pass collected is walked only after another follow-box line.
    const qsizetype before = guess.hints().size();
    if (guess.followLinesAfter(at.followIndex, walk.followCount) && guess.hints().size() > before)
        guess.bufferLines(at.passCount);
    return guess.hints();
}
