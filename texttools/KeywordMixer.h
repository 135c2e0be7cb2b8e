#pragma once

#include "JobControl.h"
#include "TextToolsError.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct KeywordMixOptions {
    bool noBlank = false;     // "No blank": join without a blank and drop every blank
    bool doubleFilter = true; // "Double filter": drop every line equal to an earlier one
    // The most memory the kept lines may take, in bytes; 0: the computer's physical memory.
    std::uint64_t memoryLimit = 0;
};

// Every ordered pair of keywords, the first varying slowest, as "first second". A pair of
// keywords that compare equal (a keyword with itself included) repeats the combination made
// last, or an empty line before the first one; the very first pair's line is dropped. The filter
// keeps the first of each group of lines that compare equal, in order, in linear expected time,
// and only the kept lines are ever stored.
//
// n keywords make n * n lines before the filter, so a long list can need more memory than the
// computer has: then KeywordMixTooLarge is thrown before any work is done.
//
// With a control, it tells its progress per keyword and throws JobCancelled once cancelled.
QStringList MixKeywords(const QStringList &keywords, const KeywordMixOptions &options,
                        JobControl *control = nullptr);

// The most lines MixKeywords can keep: n * n - 1 without the filter; with it, one per ordered
// pair of different keywords (keywords that compare equal counted once) and one empty line.
qsizetype KeywordMixLineBound(const QStringList &keywords, bool doubleFilter);

class KeywordMixTooLarge : public TextToolsError {
public:
    KeywordMixTooLarge(qsizetype keywords, double lines, double bytesNeeded, double bytesAvailable);

    qsizetype keywords() const { return m_keywords; }
    double lines() const { return m_lines; }
    double bytesNeeded() const { return m_bytesNeeded; }
    double bytesAvailable() const { return m_bytesAvailable; }

private:
    qsizetype m_keywords;
    double m_lines;
    double m_bytesNeeded;
    double m_bytesAvailable;
};
