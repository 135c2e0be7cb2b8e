#include "FollowAllWalk.h"

#include "Engine.h"
#include "EngineError.h"

#include <algorithm>

FollowAllWalk::FollowAllWalk(Engine &engine, BlockWalk &walk, int startLine, bool resumed)
    : m_engine(engine), m_walk(walk), m_place(walk.place), m_pending(walk.pending), m_startLine(startLine),
      m_lookahead(engine.browser().lookahead()), m_resuming(resumed)
{
    if (resumed)
        restorePending();
}

FollowAllWalk::~FollowAllWalk()
{
    if (m_lookahead > 0)
        m_engine.browser().hintUpcoming({});
}

void FollowAllWalk::run()
{
    WalkPlace &at = m_place;
    for (; at.followIndex < m_walk.followCount; ++at.followIndex, at.inPasses = false, at.pass = 0) {
        const int i = at.followIndex;
        if (!at.inPasses) {
            if (m_engine.StopRequested && !m_resuming)
                return;
            const QString url = m_engine.boxes().follow.line(i);
            if (!m_resuming && skipped(url))
                continue;
            const GuessPoint point{i, -1, 0, 0};
            visitAndRunBlock(url, &point);
            at.inPasses = true;
            at.pass = 0;
        }
        for (; at.pass <= qint64(m_walk.depth); ++at.pass) {
            // A pass that visited nothing changed nothing, so every later pass would repeat it.
            if (!walkPass(i, int(at.pass)))
                break;
        }
    }
}

// One pass over the deep-link buffer as it stands at its start; true when it visited.
bool FollowAllWalk::walkPass(int followIndex, int passNumber)
{
    if (!m_place.inPass) {
        m_place.passCount = m_engine.boxes().deepLinks.count();
        m_pending.beginPass(m_place.passCount, m_engine.m_bufferResets);
        m_place.inPass = true;
        m_place.entry = 0;
        m_place.walked = false;
    }
    if (m_place.finishFrom >= 0)
        return finishPass();
    for (; m_place.entry < m_pending.entries.size(); ++m_place.entry) {
        const size_t p = m_place.entry;
        const int j = m_pending.entries[p];
        const QString link = m_engine.boxes().deepLinks.line(j);
        if (!m_resuming) {
            if (m_engine.StopRequested) {
                m_pending.keepFrom(p);
                break;
            }
            if (m_engine.IsVisited(link))
                continue;
            if (!m_engine.urlAllowed(link)) {
                m_pending.keep(j);
                continue;
            }
        }
        const GuessPoint point{followIndex, passNumber, p, m_place.passCount};
        visitAndRunBlock(link, &point);
        m_place.walked = true;
        m_pending.keep(j);
        if (!bufferKept()) {
            m_place.finishFrom = j + 1;
            return finishPass();
        }
    }
    m_pending.endPass();
    m_place.inPass = false;
    return m_place.walked;
}

// A nested block emptied the buffer under a pass: it is finished line by line, as it began.
bool FollowAllWalk::finishPass()
{
    for (; m_place.finishFrom < m_place.passCount && (m_resuming || !m_engine.StopRequested); ++m_place.finishFrom) {
        const QString next = m_engine.boxes().deepLinks.line(m_place.finishFrom);
        if (m_resuming || !skipped(next))
            visitAndRunBlock(next, nullptr);
    }
    m_place.inPass = false;
    m_place.finishFrom = -1;
    return true;
}

// Visits one URL and runs the block lines on the page shown afterwards. A resumed run whose
// saved place lies in the block lines made the visit before it was saved.
void FollowAllWalk::visitAndRunBlock(const QString &url, const GuessPoint *at)
{
    m_resuming = false;
    if (!m_engine.resumingBelow()) {
        const bool hinting = m_lookahead > 0 && at;
        if (hinting) {
            const QStringList upcoming = upcomingAfter(url, *at);
            m_engine.VisitUrl(url, &upcoming);
        } else {
            m_engine.VisitUrl(url);
        }
        m_engine.CollectDeepLinks();
        if (hinting)
            m_engine.browser().hintUpcoming(upcomingAfter(url, *at));
    }
    m_engine.CommandsMaker(m_startLine + 1, m_walk.endLine);
}

QStringList FollowAllWalk::upcomingAfter(const QString &url, const GuessPoint &at) const
{
    const EngineBoxes &boxes = m_engine.boxes();
    Engine &engine = m_engine;
    const GuessSources sources{boxes.follow, boxes.deepLinks, bufferKept(), m_lookahead, [&engine](const QString &u) {
                                   return engine.IsVisited(u) || !engine.filtersAllow(u)
                                          || engine.browser().robotsVerdict(u) == RobotsVerdict::Refused;
                               }};
    return guessUpcoming(url, at, m_walk, sources);
}

bool FollowAllWalk::bufferKept() const
{
    return m_pending.resets == m_engine.m_bufferResets;
}

bool FollowAllWalk::skipped(const QString &url)
{
    return m_engine.IsVisited(url) || !m_engine.urlAllowed(url);
}

// A saved walk keeps no entry list (RunPosition says why): it is the buffer's lines below
// `known` that are not visited, and in a pass the entry in hand, which the visit being redone
// may have recorded already; the entries before it are the ones the pass kept so far.
void FollowAllWalk::restorePending()
{
    PendingLinks &pending = m_pending;
    const int current = pending.entries.empty() ? -1 : pending.entries.front();
    pending.entries.clear();
    pending.left.clear();
    if (!bufferKept()) {
        // A nested block emptied the buffer: the next pass starts the list afresh, and a pass
        // under way only needs the entry in hand (the nested block runs on below it).
        if (m_place.inPass && m_place.finishFrom < 0 && current >= 0) {
            pending.entries = {current};
            m_place.entry = 0;
        }
        return;
    }
    for (int k = 0; k < pending.known; ++k)
        if (k == current || !m_engine.IsVisited(m_engine.boxes().deepLinks.line(k)))
            pending.entries.push_back(k);
    if (!m_place.inPass || m_place.finishFrom >= 0)
        return;
    const auto at = std::lower_bound(pending.entries.begin(), pending.entries.end(), current);
    if (current < 0 || at == pending.entries.end() || *at != current)
        throw EngineError(QStringLiteral("the run's position does not fit the deep-link buffer"));
    m_place.entry = size_t(at - pending.entries.begin());
    pending.left.assign(pending.entries.begin(), at);
}
