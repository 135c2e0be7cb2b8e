#pragma once

#include <QString>
#include <QStringList>

struct KeywordMixOptions {
    bool noBlank = false;     // "No blank": join without a blank and drop every blank
    bool doubleFilter = true; // "Double filter": drop every line equal to an earlier one
};

// Every ordered pair of keywords, the first varying slowest, as "first second". A pair of
// keywords that compare equal (a keyword with itself included) repeats the combination made
// last, or an empty line before the first one; the very first pair's line is dropped. The filter
// keeps the first of each group of lines that compare equal, in order, in linear expected time.
QStringList MixKeywords(const QStringList &keywords, const KeywordMixOptions &options);
