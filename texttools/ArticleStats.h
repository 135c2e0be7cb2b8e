#pragma once

#include <QString>

struct ArticleStats {
    int words = 0;
    qsizetype letters = 0;
    qsizetype sentences = 0;
    qsizetype lines = 0;
};

// The four figures of the article statistics, from the article as its memo holds it.
// words: CountWords of the whole text.
// letters: every character except line breaks; blanks, tabs and marks count.
// sentences: the pieces of BreakSentences that end with ".", "!" or "?" and hold at least one
//   character that is neither such a mark nor a word delimiter, so "Wait..." or "Why?!" is one
//   sentence and a trailing piece without a mark is none.
// lines: the memo's line count (a final line break adds no line).
ArticleStats ComputeArticleStats(const QString &article);
