/*
 * Checks MixKeywords, which pairs every keyword with every other, together with its repeat filter,
 * its line bound and its memory limit. Tables of small lists fix the exact lines and their order.
 * Random lists then compare the filtered mix with a plain quadratic filter run over the unfiltered
 * mix of the same keywords. The last tests cover KeywordMixLineBound and the exception thrown when
 * the lines cannot fit in the allowed memory.
 */
#include "KeywordMixer.h"
#include "RandomSource.h"
#include "TextCompare.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct MixCase {
    const char *name;
    QStringList keywords;
    bool noBlank;
    bool doubleFilter;
    // The expected lines in order, since the lists are compared element by element.
    QStringList lines;
    friend void PrintTo(const MixCase &c, std::ostream *os) { *os << c.name; }
};

class MixKeywordsCases : public testing::TestWithParam<MixCase> {};

TEST_P(MixKeywordsCases, Lines)
{
    const MixCase &c = GetParam();
    EXPECT_EQ(MixKeywords(c.keywords, KeywordMixOptions{c.noBlank, c.doubleFilter}), c.lines);
}

// Unfiltered, n keywords make n * n pairs, and the first pair, a keyword with itself, adds no
// line. A later pair of equal keywords repeats the line before it, or an empty one if there is
// none. For a, b, c the pair b-b therefore gives a second "b a" and c-c a second "c b", 8 lines in
// all. In the last row "ab" + "c" and "a" + "bc" both make "abc", so 12 pairs leave 11 lines.
INSTANTIATE_TEST_SUITE_P(Cases, MixKeywordsCases, testing::Values(
    MixCase{"Filtered", {"a", "b", "c"}, false, true, {"a b", "a c", "b a", "b c", "c a", "c b"}},
    MixCase{"Unfiltered", {"a", "b", "c"}, false, false,
            {"a b", "a c", "b a", "b a", "b c", "c a", "c b", "c b"}},
    MixCase{"OneKeyword", {"a"}, false, true, {}},
    MixCase{"OneKeywordUnfiltered", {"a"}, false, false, {}},
    MixCase{"NoKeywords", {}, false, false, {}},
    MixCase{"NoBlank", {"new york", "hotel"}, true, true, {"newyorkhotel", "hotelnewyork"}},
    MixCase{"CaseVariantsNeverPaired", {"Hotel", "hotel"}, false, false, {"", "", ""}},
    MixCase{"CaseVariantsFiltered", {"Hotel", "hotel"}, false, true, {""}},
    MixCase{"RepeatedKeywordFiltered", {"a", "a", "b"}, false, true, {"", "a b", "b a"}},
    MixCase{"RepeatedKeywordUnfiltered", {"a", "a", "b"}, false, false,
            {"", "a b", "a b", "a b", "a b", "b a", "b a", "b a"}},
    MixCase{"FilterFoldsCase", {"Cheap", "hotel", "cheap", "Hotel"}, false, true,
            {"Cheap hotel", "hotel Cheap"}},
    MixCase{"EmptyKeyword", {"", "a"}, false, true, {" a", "a "}},
    MixCase{"EmptyKeywordNoBlankUnfiltered", {"", "a"}, true, false, {"a", "a", "a"}},
    MixCase{"EmptyKeywordNoBlankFiltered", {"", "a"}, true, true, {"a"}},
    MixCase{"NoBlankMakesCollisions", {"ab", "c", "a", "bc"}, true, true,
            {"abc", "aba", "abbc", "cab", "ca", "cbc", "aab", "ac", "bcab", "bcc", "bca"}}),
    [](const auto &info) { return std::string(info.param.name); });

// "Remove every line that compares equal to an earlier line", done the slow obvious way.
QStringList ReferenceFilter(const QStringList &lines)
{
    // Comparing with the kept lines is enough, because a dropped line equals one of them. The
    // first spelling stays and the order is unchanged.
    QStringList kept;
    for (const QString &line : lines) {
        bool repeat = false;
        for (const QString &earlier : kept)
            repeat = repeat || TextEquals(earlier, line);
        if (!repeat)
            kept.append(line);
    }
    return kept;
}

TEST(MixKeywords, FilterEqualsRemovingEveryLineEqualToAnEarlierOne)
{
    // Chosen to collide: repeats, case variants, an empty text and a lone blank. "a b" + "a" and
    // "a" + "B a" compare equal with a blank between them, and "a" + "b" and "ab" + "" do so
    // without blanks.
    const QStringList pool = {"a", "A", "b", "a b", "A B", "", " ", "ab", "B a"};
    RandomSource random(2024);
    for (int round = 0; round < 300; ++round) {
        QStringList keywords;
        // Gives 0 to 6 keywords, so the empty and single lists occur too.
        const int n = int(random.below(7));
        for (int i = 0; i < n; ++i)
            keywords.append(pool.at(random.below(std::uint32_t(pool.size()))));
        for (bool noBlank : {false, true}) {
            const QStringList all = MixKeywords(keywords, KeywordMixOptions{noBlank, false});
            // Zero needs its own case, as n * n - 1 would be -1.
            EXPECT_EQ(all.size(), n == 0 ? 0 : n * n - 1);
            const QStringList filtered = MixKeywords(keywords, KeywordMixOptions{noBlank, true});
            EXPECT_EQ(filtered, ReferenceFilter(all)) << keywords.join('|').toStdString() << " noBlank " << noBlank;
            // The bound may exceed the real count but must not fall below it.
            EXPECT_LE(filtered.size(), KeywordMixLineBound(keywords, true));
        }
    }
}

TEST(MixKeywords, ManyDistinctKeywordsKeepEveryPair)
{
    // Enough lines to make the filter's table grow several times.
    QStringList keywords;
    // The names differ by more than case, so the filter may drop no pair of different keywords and
    // 120 * 119 = 14280 lines remain.
    for (int i = 0; i < 120; ++i)
        keywords.append(QStringLiteral("k%1").arg(i));
    const QStringList lines = MixKeywords(keywords, KeywordMixOptions{false, true});
    ASSERT_EQ(lines.size(), 120 * 119);
    EXPECT_EQ(lines.front(), "k0 k1");
    EXPECT_EQ(lines.back(), "k119 k118");
}

} // namespace

namespace {

struct BoundCase {
    const char *name;
    QStringList keywords;
    // The filtered bound for d distinct keywords is d * (d - 1) + 1, the extra line being the
    // possible empty one. Three give 3 * 2 + 1 = 7, and 1000 equal ones give 0 + 1 = 1. Lists of
    // no keyword or one have bound 0.
    qsizetype filtered;
    // The unfiltered bound is n * n - 1 whatever the keywords are, so 1000 copies give 999999.
    qsizetype unfiltered;
    friend void PrintTo(const BoundCase &c, std::ostream *os) { *os << c.name; }
};

class LineBoundCases : public testing::TestWithParam<BoundCase> {};

TEST_P(LineBoundCases, CountsWhatCanBeKept)
{
    const BoundCase &c = GetParam();
    EXPECT_EQ(KeywordMixLineBound(c.keywords, true), c.filtered);
    EXPECT_EQ(KeywordMixLineBound(c.keywords, false), c.unfiltered);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBoundCases, testing::Values(
    BoundCase{"None", {}, 0, 0},
    BoundCase{"One", {"a"}, 0, 0},
    // Room for an empty line made before the first pair of different keywords.
    BoundCase{"Distinct", {"a", "b", "c"}, 7, 8},
    // Keywords equal but for case count once: two distinct ones make two pairs and an empty line.
    BoundCase{"CaseVariants", {"a", "A", "b"}, 3, 8},
    BoundCase{"ManyCopies", QStringList(1000, "same"), 1, 999999}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MixKeywords, ListTooLargeForMemoryFailsBeforeAnyWork)
{
    // The bounds are 2000 * 1999 + 1 = 3998001 lines filtered and 3999999 unfiltered, so even one
    // byte a line would pass the limit of 1048576 set below.
    QStringList keywords;
    for (int i = 0; i < 2000; ++i)
        keywords.append(QStringLiteral("keyword%1").arg(i));
    for (bool filter : {true, false}) {
        KeywordMixOptions options;
        options.doubleFilter = filter;
        options.memoryLimit = 1 << 20;
        try {
            MixKeywords(keywords, options);
            // Reached only if the call returns normally; any exception of another type also fails
            // the test.
            ADD_FAILURE() << "no error with filter " << filter;
        } catch (const KeywordMixTooLarge &e) {
            EXPECT_EQ(e.keywords(), 2000);
            EXPECT_EQ(e.lines(), double(KeywordMixLineBound(keywords, filter)));
            EXPECT_GT(e.bytesNeeded(), e.bytesAvailable());
            EXPECT_TRUE(e.message().startsWith("2000 keywords make up to")) << e.what();
        }
    }
    // A limit the lines fit in lets the mix run.
    KeywordMixOptions roomy;
    // The cast comes before the shift so that it is done in 64 bits. The 50 * 49 = 2450 lines
    // expected below also show that the filter is on by default, since unfiltered there would be
    // 2499.
    roomy.memoryLimit = std::uint64_t(1) << 30;
    EXPECT_EQ(MixKeywords(keywords.mid(0, 50), roomy).size(), 50 * 49);
}

} // namespace
