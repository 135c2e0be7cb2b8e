#pragma once

#include "BlockWalk.h"
#include "LookaheadGuess.h"

#include <QString>

class Engine;

// A follow-all block ends at the first line after its start line that is this keyword alone,
// letter case aside: no blanks, quotes or parameters around it.
bool isFollowAllEndLine(const QString &line);
// The keyword of that line, as scripts write it.
extern const QString kFollowAllEndKeyword;

// A follow-all block's walk: every follow-box line the block began with, then after each its
// passes over the deep-link buffer, depth + 1 of them, running the block lines on every page it
// visits. Visited addresses, and those the filters or robots.txt refuse, are skipped (were a
// refused one visited, the browser would keep the page it shows and the block would collect
// that page's links and run its lines on it again, so the buffer would grow with every refused
// link of a filtered crawl). The walk keeps its whole state in the BlockWalk it is given, which
// lives in the run's frame, so a checkpoint taken at any visit can be taken up again.
//
// With a browser that loads ahead, each visit tells it which addresses come next
// (guessUpcoming): once the visit has navigated, and again once the page's links are known (the
// next pages are often among them). The walk's end drops the hints.
class FollowAllWalk {
public:
    // resumed: the walk was saved at a visit and is taken up there (its pending links are
    // rebuilt from the boxes); the first page it comes to is the one in hand then, whose tests
    // were passed before.
    FollowAllWalk(Engine &engine, BlockWalk &walk, int startLine, bool resumed);
    ~FollowAllWalk();
    FollowAllWalk(const FollowAllWalk &) = delete;
    FollowAllWalk &operator=(const FollowAllWalk &) = delete;

    void run();

private:
    bool walkPass(int followIndex, int passNumber);
    bool finishPass();
    void visitAndRunBlock(const QString &url, const GuessPoint *at);
    QStringList upcomingAfter(const QString &url, const GuessPoint &at) const;
    void restorePending();
    bool bufferKept() const;
    // A URL the walk leaves alone: visited before, or refused by the filters or robots.txt
    // (which the walk waits for).
    bool skipped(const QString &url);

    Engine &m_engine;
    BlockWalk &m_walk;
    WalkPlace &m_place;
    PendingLinks &m_pending;
    const int m_startLine;
    const int m_lookahead;
    // True until a resumed walk has taken up the page in hand.
    bool m_resuming;
};
