/*
 * Checks that CompareText, TextEquals and FoldedHash agree with one another on the same pairs.
 * Each pair is compared in both directions, and equal pairs must also hash alike.
 */
#include "TextCompare.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct CompareCase {
    QString a;
    QString b;
    int sign; // of CompareText(a, b)
    friend void PrintTo(const CompareCase &c, std::ostream *os) { PrintTo(c.a, os); *os << " vs "; PrintTo(c.b, os); }
};

class CompareTextCases : public testing::TestWithParam<CompareCase> {};

// Reduces a result to -1, 0 or 1, so the tests rely on its sign and not its size.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST_P(CompareTextCases, OrdersAndIsAntisymmetric)
{
    const CompareCase &c = GetParam();
    EXPECT_EQ(Sign(CompareText(c.a, c.b)), c.sign);
    EXPECT_EQ(Sign(CompareText(c.b, c.a)), -c.sign);
    EXPECT_EQ(TextEquals(c.a, c.b), c.sign == 0);
    // One direction only: different texts may share a hash.
    if (c.sign == 0) {
        EXPECT_EQ(FoldedHash(c.a), FoldedHash(c.b));
    }
}

// Case is folded for a-z alone, so accented letters differing in case stay unequal and follow
// their code order.
INSTANTIATE_TEST_SUITE_P(Cases, CompareTextCases, testing::Values(
    CompareCase{"Word", "word", 0},
    CompareCase{"HOTEL rome", "hotel Rome", 0},
    CompareCase{QString::fromUtf8("\xC3\x9C" "ber"), QString::fromUtf8("\xC3\xBC" "ber"), -1},
    CompareCase{QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xC3\x89"), 1},
    CompareCase{"10", "9", -1},
    CompareCase{"", "a", -1},
    CompareCase{"", "", 0},
    CompareCase{"ab", "abc", -1},
    CompareCase{"AB", "abc", -1},
    // Folding goes to capitals: a-z sort before the codes between Z and a.
    CompareCase{"a", "_", -1},
    CompareCase{"z", "[", -1},
    CompareCase{"Z", "`", -1},
    CompareCase{"b", "A", 1}));

} // namespace
