#include "MemoLines.h"
#include "SentenceMixer.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace {

QStringList ResultLines(const QString &text)
{
    MemoLines memo;
    memo.setText(text);
    return memo.lines();
}

// An article of n pieces " S1.", " S2.", ... " Sn" that can be told apart. The last has no
// point, so there is no empty piece, which segmenting would fold into the line break before it.
QString NumberedArticle(int pieces)
{
    QString article;
    for (int k = 1; k <= pieces; ++k)
        article += QStringLiteral(" S%1").arg(k) + (k < pieces ? "." : "");
    return article;
}

TEST(MixSentences, EmptyArticleIsOneEmptyPiece)
{
    RandomSource random(1);
    const SentenceMix joined = MixSentences("", true, 10, true, random);
    EXPECT_EQ(joined.text, "");
    EXPECT_EQ(joined.count, 1);
    const SentenceMix segmented = MixSentences("", true, 10, false, random);
    EXPECT_EQ(segmented.text, "\r\n");
    EXPECT_EQ(segmented.count, 1);
}

TEST(MixSentences, TwoSentencesGiveBothOrders)
{
    RandomSource random(7);
    std::set<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const SentenceMix mix = MixSentences("A. B.", true, 10, true, random);
        EXPECT_EQ(mix.count, 3);
        seen.insert(mix.text);
    }
    EXPECT_EQ(seen, (std::set<QString>{"A. B.", " B.A."}));
}

struct CountCase {
    const char *name;
    int pieces; // of the article, the empty last one included
    bool all;
    int requested;
    int used;
    friend void PrintTo(const CountCase &c, std::ostream *os) { *os << c.name; }
};

class MixSentencesCount : public testing::TestWithParam<CountCase> {};

TEST_P(MixSentencesCount, TakesDistinctPiecesOfTheArticle)
{
    const CountCase &c = GetParam();
    const QString article = NumberedArticle(c.pieces);
    RandomSource random(3);
    const SentenceMix mix = MixSentences(article, c.all, c.requested, false, random);
    EXPECT_EQ(mix.count, c.used);

    // Segmented, each piece stands on its own line with its leading blank removed.
    const QStringList lines = ResultLines(mix.text);
    ASSERT_EQ(lines.size(), c.used) << mix.text.toStdString();
    static const QRegularExpression piece("^ ?S(\\d+)\\.?$");
    std::set<int> distinct;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = piece.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const int k = match.captured(1).toInt();
        EXPECT_TRUE(k >= 1 && k <= c.pieces) << k;
        distinct.insert(k);
    }
    EXPECT_EQ(distinct.size(), std::size_t(c.used));
}

INSTANTIATE_TEST_SUITE_P(Cases, MixSentencesCount, testing::Values(
    CountCase{"SomeOf25", 25, false, 10, 10},
    CountCase{"AllOf4WhenAskedFor10", 4, false, 10, 4},
    CountCase{"AllChecked", 25, true, 3, 25},
    CountCase{"ExactlyN", 6, false, 6, 6},
    CountCase{"ZeroReadsAsOne", 6, false, 0, 1},
    CountCase{"NegativeReadsAsOne", 6, false, -5, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MixSentences, JoinedResultIsAPermutationOfThePieces)
{
    // Without segmentation the pieces run on; sorting their characters back out is awkward,
    // so pieces are single letters and the result must hold each exactly once.
    const QString article = "a.b.c.d.e.f.g";
    RandomSource random(11);
    for (int i = 0; i < 20; ++i) {
        const SentenceMix mix = MixSentences(article, true, 1, true, random);
        QString sorted = mix.text;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "......abcdefg");
        EXPECT_EQ(mix.count, 7);
    }
}

TEST(MixSentences, PointInANumberBreaks)
{
    RandomSource random(2);
    const QStringList lines = ResultLines(MixSentences("3.5 kg", true, 1, false, random).text);
    EXPECT_EQ(std::set<QString>(lines.begin(), lines.end()), std::set<QString>({"3.", "5 kg"}));
}

TEST(MixSentences, EllipsisGivesSinglePointPieces)
{
    RandomSource random(2);
    const QStringList lines = ResultLines(MixSentences("Wait...", true, 1, false, random).text);
    EXPECT_EQ(lines.count("."), 2);
    EXPECT_EQ(lines.count("Wait."), 1);
}

struct CleanupCase {
    const char *name;
    QString article; // every piece alike, so the order does not matter
    bool noSegmentation;
    QString result;
    friend void PrintTo(const CleanupCase &c, std::ostream *os) { *os << c.name; }
};

class MixSentencesCleanup : public testing::TestWithParam<CleanupCase> {};

TEST_P(MixSentencesCleanup, ShortensBreaksAndBlanks)
{
    RandomSource random(9);
    EXPECT_EQ(MixSentences(GetParam().article, true, 1, GetParam().noSegmentation, random).text,
              GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, MixSentencesCleanup, testing::Values(
    // Four empty pieces: 4 breaks, halved (rounding up) three times.
    CleanupCase{"FourEmptyLines", "\r\n\r\n\r\n", false, "\r\n"},
    CleanupCase{"NineEmptyLines", QString("\r\n").repeated(8), false, "\r\n\r\n"},
    CleanupCase{"ThreeBlanksGoFirstLineKeepsItsOwn", "    x\r\n    x", false, "    x\r\n x\r\n"},
    CleanupCase{"LoneLineFeedsCountAsBreaks", "  x\n  x", false, "  x\r\nx\r\n"},
    CleanupCase{"JoinedKeepsBlanks", "  x\r\n  x", true, "  x  x"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MixSentences, SameSeedSameMixAndDrawsContinue)
{
    const QString article = NumberedArticle(30);
    RandomSource a(1234), b(1234);
    const SentenceMix first = MixSentences(article, true, 1, true, a);
    EXPECT_EQ(first.text, MixSentences(article, true, 1, true, b).text);
    // The generator is not reseeded between mixes: the next mix continues the draws.
    EXPECT_NE(first.text, MixSentences(article, true, 1, true, a).text);
}

} // namespace
