/*
 * Checks the steps that turn a run of numbers into a random pick list: FillSequence counts up,
 * ShuffleSequence permutes in place with draws from a RandomSource, and AddPickList writes the
 * first numbers as one memo line. The shuffle is judged by statistics, with fixed seeds so that a
 * run repeats exactly. The same measure is applied to two biased shuffles to prove that it can
 * fail.
 */
#include "MemoLines.h"
#include "Sequence.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

TEST(FillSequence, CountsUpFromTheFirstValue)
{
    // The old contents of 99 must not matter, and the size of the array decides how many values
    // are written.
    IntArray array(4, 99);
    FillSequence(array, 1);
    EXPECT_EQ(array, (IntArray{1, 2, 3, 4}));
    FillSequence(array, -2);
    EXPECT_EQ(array, (IntArray{-2, -1, 0, 1}));
    IntArray empty;
    FillSequence(empty, 1);
    EXPECT_TRUE(empty.empty());
}

struct PickCase {
    IntArray array;
    // The number of values to write. Zero or more than the array holds means all of them, and a
    // negative limit writes none but still adds an empty line.
    std::int64_t limit;
    QString line;
    friend void PrintTo(const PickCase &c, std::ostream *os) { *os << "limit " << c.limit; }
};

class AddPickListCases : public testing::TestWithParam<PickCase> {};

TEST_P(AddPickListCases, AddsOneLine)
{
    MemoLines memo;
    AddPickList(GetParam().array, memo, GetParam().limit);
    EXPECT_EQ(memo.text(), GetParam().line + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Limits, AddPickListCases, testing::Values(
    PickCase{{3, 1, 2}, 2, "3,1"},
    PickCase{{3, 1, 2}, 0, "3,1,2"},
    PickCase{{3, 1, 2}, 5, "3,1,2"},
    PickCase{{3, 1, 2}, 3, "3,1,2"},
    PickCase{{3, 1, 2}, 1, "3"},
    PickCase{{3, 1, 2}, -1, ""},
    PickCase{{}, 0, ""},
    PickCase{{-7, 0, 1000000}, 0, "-7,0,1000000"}));

using Shuffle = std::function<void(IntArray &, RandomSource &)>;

// Pearson's chi-square of how often each permutation of 1..n came out of `draws` shuffles.
double PermutationChiSquare(const Shuffle &shuffle, int n, int draws, std::uint32_t seed)
{
    RandomSource random(seed);
    std::map<IntArray, int> seen;
    for (int d = 0; d < draws; ++d) {
        IntArray array(static_cast<std::size_t>(n));
        // Each shuffle starts from the same order. Shuffling the previous result again would mix
        // the draws together and could hide a bias.
        FillSequence(array, 1);
        shuffle(array, random);
        ++seen[array];
    }
    // Computes n!, the number of cells the draws are spread over.
    int permutations = 1;
    for (int k = 2; k <= n; ++k)
        permutations *= k;
    const double expected = double(draws) / permutations;
    double chi = 0;
    IntArray permutation(static_cast<std::size_t>(n));
    FillSequence(permutation, 1);
    // next_permutation visits every order only when it starts from the ascending one. Walking them
    // all, not just the map, makes an order that never came up count too, adding `expected` to the
    // sum.
    do {
        const auto it = seen.find(permutation);
        const double observed = it == seen.end() ? 0 : it->second;
        chi += (observed - expected) * (observed - expected) / expected;
    } while (std::next_permutation(permutation.begin(), permutation.end()));
    return chi;
}

// Chi-square with 23 degrees of freedom (24 permutations of 4) exceeds 49.7 with
// probability 0.001.
constexpr int kN = 4;
// Makes 24000 / 24 = 1000 expected hits for each permutation.
constexpr int kDraws = 24000;
constexpr double kChiBound = 49.7;

TEST(ShuffleSequence, EveryPermutationEquallyLikely)
{
    const Shuffle real = [](IntArray &a, RandomSource &r) { ShuffleSequence(a, r); };
    for (std::uint32_t seed : {1u, 2u, 3u})
        EXPECT_LT(PermutationChiSquare(real, kN, kDraws, seed), kChiBound) << "seed " << seed;
}

TEST(ShuffleSequence, BoundRejectsBiasedShuffles)
{
    // The bound above is only worth something if it catches the usual mistakes.
    const Shuffle swapWithAny = [](IntArray &a, RandomSource &r) {
        // Four draws out of 4 make 256 equally likely paths, which cannot be shared evenly among
        // 24 permutations.
        for (std::size_t i = 0; i < a.size(); ++i)
            std::swap(a[i], a[r.below(std::uint32_t(a.size()))]);
    };
    const Shuffle neverStays = [](IntArray &a, RandomSource &r) { // Sattolo: cycles only
        // Only 3 * 2 * 1 = 6 of the 24 permutations can occur. The 18 missing ones alone add about
        // 18 * 1000 to the chi-square.
        for (std::size_t i = 0; i + 1 < a.size(); ++i)
            std::swap(a[i], a[i + 1 + r.below(std::uint32_t(a.size() - i - 1))]);
    };
    EXPECT_GT(PermutationChiSquare(swapWithAny, kN, kDraws, 1), kChiBound);
    EXPECT_GT(PermutationChiSquare(neverStays, kN, kDraws, 1), kChiBound);
}

TEST(ShuffleSequence, DrawsExactlyOneNumberPerElement)
{
    for (std::size_t n : {0u, 1u, 2u, 7u}) {
        RandomSource shuffled(42);
        IntArray array(n);
        FillSequence(array, 1);
        ShuffleSequence(array, shuffled);

        // A second generator with the same seed makes the draws the shuffle should make, with
        // bounds n, n - 1, down to 1. If the next number of both agrees, the shuffle left its
        // generator in the same state.
        RandomSource counted(42);
        for (std::size_t i = 0; i < n; ++i)
            counted.below(std::uint32_t(n - i));
        EXPECT_EQ(shuffled.below(1u << 30), counted.below(1u << 30)) << "n = " << n;

        // Sorting back to 1..n shows that no value was lost or doubled.
        IntArray sorted = array;
        std::sort(sorted.begin(), sorted.end());
        IntArray identity(n);
        FillSequence(identity, 1);
        EXPECT_EQ(sorted, identity);
    }
}

TEST(ShuffleSequence, OneElementStays)
{
    RandomSource random(5);
    IntArray array{17};
    ShuffleSequence(array, random);
    EXPECT_EQ(array, IntArray{17});
}

TEST(RandomSource, SameSeedSameDrawsAndInRange)
{
    RandomSource a(123), b(123);
    // A bound of 1 leaves only 0, and the last two lie above the signed 32-bit range. Both
    // generators must draw once per pass to stay in step.
    for (std::uint32_t bound : {1u, 2u, 3u, 10u, 1000u, 0x80000001u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 50; ++i) {
            const std::uint32_t x = a.below(bound);
            EXPECT_LT(x, bound);
            EXPECT_EQ(x, b.below(bound));
        }
    }
}

} // namespace
