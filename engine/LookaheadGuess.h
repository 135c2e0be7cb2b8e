#pragma once

#include "BlockWalk.h"

#include <QString>
#include <QStringList>
#include <functional>

class Box;

// Where a follow-all walk stands when it guesses what comes next.
struct GuessPoint {
    int followIndex = 0;  // the follow-box line in hand
    int pass = -1;        // the pass over the deep-link buffer; -1: visiting the follow-box line itself
    size_t entry = 0;     // in a pass: the index into the pending entries
    int passCount = 0;    // in a pass: the buffer's line count when it began
};

// What the guess reads besides the walk.
struct GuessSources {
    const Box &follow;
    const Box &deepLinks;
    // False when the deep-link buffer was emptied since the walk's pending links were sorted out
    // (a nested block): there is then nothing to go on.
    bool bufferKept = true;
    int lookahead = 0;  // how many documents the browser loads ahead
    // True for an address the walk will not visit: visited, or refused by the filters or by
    // robots.txt (a site whose robots.txt is still being read may be guessed).
    std::function<bool(const QString &url)> leftAlone;
};

// The addresses a follow-all walk will visit after `current`, in order, as far as the boxes
// tell now (links of pages not yet loaded are unknown), for a browser to request ahead. Only a
// guess: what is visited, and in what order, the walk decides as always.
//
// After a follow-box line come the passes over the buffer (its leftovers first, then the page's
// links), then the next follow-box lines; in a pass the rest of the pass, then the links it
// collected, which the next pass walks, or after the last pass the next follow-box lines and
// then those links. A browser loads a document once whatever fragments of it come, and never
// the one of the page in hand (another fragment of it is a jump within the page): the guess
// goes on until it names `lookahead` other documents, and looks at no more than
// 16 * lookahead + 64 lines, so it stays cheap. Pure: it reads only what it is given.
QStringList guessUpcoming(const QString &current, const GuessPoint &at, const BlockWalk &walk,
                          const GuessSources &sources);
