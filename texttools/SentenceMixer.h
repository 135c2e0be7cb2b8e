#pragma once

#include "JobControl.h"
#include "RandomSource.h"

#include <QString>

// The spin edit's range for the number of sentences to take.
constexpr int kSentenceCountMin = 1;
constexpr int kSentenceCountMax = 999999;

struct SentenceMix {
    QString text; // the result memo's text, line breaks as CR LF
    int count;    // the number of pieces actually taken: the spin edit's new value
};

// One "MIX": the article's pieces (BreakSentences, and its own line breaks) in random order,
// all of them when `all` is set, else `count` of them (clamped to the spin edit's range and to
// the number of pieces). With `noSegmentation` the pieces run on as one line; otherwise each
// stands on its own line with runs of empty lines shortened and up to three leading blanks
// removed after each line break.
//
// With a control, it tells its progress and throws JobCancelled once cancelled.
SentenceMix MixSentences(const QString &article, bool all, int count, bool noSegmentation,
                         RandomSource &random, JobControl *control = nullptr);
