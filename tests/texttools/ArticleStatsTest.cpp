/*
 * Feeds small articles to ComputeArticleStats and checks the four figures it returns. Each
 * StatsCase row holds an article and its expected figures, and the one parameterised test body
 * compares them field by field, so a new rule needs only a new row.
 */
#include "ArticleStats.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct StatsCase {
    const char *name;
    QString article;
    int words;
    // Counts characters other than line breaks, blanks and marks included: "e-mail and/or" gives 6
    // + 1 + 6 = 13.
    qsizetype letters;
    // Counts pieces closed by a mark: "3.5 kg." closes one at each point, while the tail of "One.
    // Two" adds nothing.
    qsizetype sentences;
    qsizetype lines;
    friend void PrintTo(const StatsCase &c, std::ostream *os) { *os << c.name; }
};

class ArticleStatsCases : public testing::TestWithParam<StatsCase> {};

TEST_P(ArticleStatsCases, FourFigures)
{
    const StatsCase &c = GetParam();
    const ArticleStats stats = ComputeArticleStats(c.article);
    EXPECT_EQ(stats.words, c.words);
    EXPECT_EQ(stats.letters, c.letters);
    EXPECT_EQ(stats.sentences, c.sentences);
    EXPECT_EQ(stats.lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArticleStatsCases, testing::Values(
    StatsCase{"Empty", "", 0, 0, 0, 0},
    StatsCase{"OneSentence", "Hello world.", 2, 12, 1, 1},
    StatsCase{"FinalBreakAddsNoLine", "Hello world.\r\n", 2, 12, 1, 1},
    StatsCase{"DelimiterSetDecidesWords", "e-mail and/or", 3, 13, 0, 1},
    StatsCase{"LineBreaksAreNoLetters", "ab\r\n\r\ncd", 2, 4, 0, 3},
    StatsCase{"LoneBreaksCountAsLineBreaks", "ab\ncd\re", 3, 5, 0, 3},
    StatsCase{"MarksInARowAreOneSentence", "Wait... Why?! Yes!", 4, 18, 3, 1},
    StatsCase{"MarksAloneAreNoSentence", "... ?!", 1, 6, 0, 1},
    StatsCase{"TrailingPieceWithoutMark", "One. Two", 2, 8, 1, 1},
    StatsCase{"PointInANumberBreaksTheSentence", "It weighs 3.5 kg.", 5, 17, 2, 1},
    StatsCase{"SentencePerLine", "First!\r\nSecond?\r\n\r\nThird.", 3, 19, 3, 4}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
