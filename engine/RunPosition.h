#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <deque>
#include <vector>

// Where a follow-all block's walk stands. Everything the walk needs to go on lives here, so a run
// can be saved at a visit and taken up again from the same point (see RunPosition).
struct BlockWalk {
    int depth = 0;
    int endLine = 0;
    int followCount = 0;       // the follow box's line count when the block began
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
    // The deep-link entries the walk still has to look at: indexes not yet seen visited,
    // ascending; entries below `known` have been sorted out; `resets` is the engine's buffer
    // reset count they hold for.
    std::vector<int> entries;
    std::vector<int> left;     // in a pass: the entries it keeps for the next one
    int known = 0;
    quint64 resets = 0;
};

// One level of a run's nesting: a script line being carried out (which of its keywords), or a
// follow-all block's walk, which runs its lines again for every page.
struct RunFrame {
    enum Kind : quint8 { Line = 1, Block = 2 };
    Kind kind = Line;
    int line = 0;      // the script line
    int keyword = 0;   // Line: the keyword test in hand
    BlockWalk walk;    // Block
};

// A run's place, taken just before a page is visited: the nesting from the top script line
// down to the command that visits, and the engine's buffer reset count. The pending entries of
// a block are not stored: they are the deep-link buffer's lines below `known` that are not
// visited, which the boxes tell again (an entry seen visited stays visited, and an extra visited
// entry is skipped like any other), so a position stays small however big the crawl.
struct RunPosition {
    std::deque<RunFrame> frames;
    quint64 bufferResets = 0;

    QByteArray encode() const { return encode(frames, bufferResets); }
    static QByteArray encode(const std::deque<RunFrame> &frames, quint64 bufferResets);
    // Throws EngineError naming what is wrong when the bytes are no position.
    static RunPosition decode(const QByteArray &bytes);
};
