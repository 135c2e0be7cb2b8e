#pragma once

#include <QtGlobal>
#include <vector>

// Where a follow-all block's walk stands among its pages. With the pending links it is all the
// walk needs to go on, so a run can be saved at a visit and taken up again from the same point
// (RunPosition).
struct WalkPlace {
    int followIndex = 0;       // the follow-box line in hand
    bool inPasses = false;     // false: visiting the follow-box line itself
    qint64 pass = 0;           // the pass over the deep-link buffer in hand
    // In a pass: its entries are merged (the pass has begun), the buffer's size when it began,
    // the pending entry in hand, whether it visited, and when a nested block emptied the buffer
    // under it, the buffer line it goes on from one by one (-1: not so).
    bool inPass = false;
    int passCount = 0;
    size_t entry = 0;
    bool walked = false;
    int finishFrom = -1;
};

// The deep-link entries a walk still has to look at. A pass walks the whole buffer from its
// first line, skipping visited links; an entry once seen visited stays visited (the visited
// buffer only grows) and keeps its text (the buffer only grows), so later passes need not read
// it again. Both stop holding when either buffer is emptied (a nested block or a nested Start):
// the engine's count of buffer resets tells, and the list is then rebuilt from the first line.
// This keeps a long crawl linear without changing which pages are visited or in what order. An
// entry the filters refuse stays in the list: a block line or the user may change them.
struct PendingLinks {
    std::vector<int> entries;  // buffer indexes not yet seen visited, ascending
    std::vector<int> left;     // in a pass: the entries it keeps for the next one
    int known = 0;             // the buffer's lines below it are sorted out
    quint64 resets = 0;        // the engine's buffer reset count the list holds for

    // A pass begins over a buffer of bufferCount lines: the lines it gained since the last pass
    // join the list (all of them, afresh, when the buffer was emptied since: resets differs from
    // bufferResets).
    void beginPass(int bufferCount, quint64 bufferResets);
    // The pass keeps the entry at buffer index j for the next one.
    void keep(int j) { left.push_back(j); }
    // The pass stops at entry p: it and the entries after it stay for the next one.
    void keepFrom(size_t p);
    // The pass is over: what it kept is what the next one looks at.
    void endPass();
};

// A follow-all block's whole walk: what it was begun with, its place and its pending links.
struct BlockWalk {
    int depth = 0;
    int endLine = 0;
    int followCount = 0;  // the follow box's line count when the block began
    WalkPlace place;
    PendingLinks pending;
};
