#pragma once

#include "BlockWalk.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <deque>

// One level of a run's nesting: a script line being carried out (which of its keywords), or a
// follow-all block's walk, which runs its lines again for every page.
struct RunFrame {
    enum Kind : quint8 { Line = 1, Block = 2 };
    Kind kind = Line;
    int line = 0;      // the script line
    int keyword = 0;   // Line: the keyword test in hand, an index into Dispatcher::table()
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
