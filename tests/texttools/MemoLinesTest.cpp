/*
 * Checks the two ways of filling a MemoLines and the line view that follows from its text. setText
 * replaces the text and turns each kind of break into "\r\n", while addText appends and closes
 * what it added with a break. The later tests mix both calls, to show that lines and counts keep
 * up with every change.
 */
#include "MemoLines.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct SetTextCase {
    const char *name;
    QString in;
    QString text;
    // A break ends a line and does not open another, so "a\r\n" has 1 line and "a\r\n\r\n" has 2.
    qsizetype lines;
    friend void PrintTo(const SetTextCase &c, std::ostream *os) { *os << c.name; }
};

class MemoSetText : public testing::TestWithParam<SetTextCase> {};

TEST_P(MemoSetText, NormalisesBreaksAndCountsLines)
{
    MemoLines memo;
    memo.setText(GetParam().in);
    EXPECT_EQ(memo.text(), GetParam().text);
    EXPECT_EQ(memo.lineCount(), GetParam().lines);
}

// Only CR followed by LF is one break. In "a\n\rb" the order is reversed, so each code is a break
// of its own and an empty line stands between a and b.
INSTANTIATE_TEST_SUITE_P(Cases, MemoSetText, testing::Values(
    SetTextCase{"Empty", "", "", 0},
    SetTextCase{"OneLine", "a", "a", 1},
    SetTextCase{"TrailingBreakAddsNoLine", "a\r\n", "a\r\n", 1},
    SetTextCase{"EmptyLineBeforeTrailingBreakCounts", "a\r\n\r\n", "a\r\n\r\n", 2},
    SetTextCase{"BreakAlone", "\r\n", "\r\n", 1},
    SetTextCase{"LoneLf", "a\nb", "a\r\nb", 2},
    SetTextCase{"LoneCr", "a\rb", "a\r\nb", 2},
    SetTextCase{"CrCr", "a\r\rb", "a\r\n\r\nb", 3},
    SetTextCase{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb", 3},
    SetTextCase{"LeadingLf", "\na", "\r\na", 2},
    SetTextCase{"TrailingCr", "a\r", "a\r\n", 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct AddCase {
    const char *name;
    QStringList adds;
    QStringList lines;
    friend void PrintTo(const AddCase &c, std::ostream *os) { *os << c.name; }
};

// The closing break added by addText turns "a\r\n" into "a\r\n\r\n", hence the empty second line,
// and turns an empty text into one empty line.
class MemoAddText : public testing::TestWithParam<AddCase> {};

TEST_P(MemoAddText, EachPieceBecomesALine)
{
    MemoLines memo;
    for (const QString &text : GetParam().adds)
        memo.addText(text);
    EXPECT_EQ(memo.lines(), GetParam().lines);
    // Fatal on a mismatch, because the loop below uses the memo's count to index the expected
    // list.
    ASSERT_EQ(memo.lineCount(), GetParam().lines.size());
    for (qsizetype i = 0; i < memo.lineCount(); ++i)
        EXPECT_EQ(memo.line(i), GetParam().lines.at(i)) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoAddText, testing::Values(
    AddCase{"Plain", {"a"}, {"a"}},
    AddCase{"TwoPieces", {"a\r\nb"}, {"a", "b"}},
    AddCase{"TrailingBreakGivesEmptyLine", {"a\r\n"}, {"a", ""}},
    AddCase{"EmptyTextGivesEmptyLine", {""}, {""}},
    AddCase{"SeveralAdds", {"a", "", "b c"}, {"a", "", "b c"}},
    AddCase{"LoneBreaksInAddedText", {"a\nb\rc"}, {"a", "b", "c"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MemoLines, AddAppendsToTheTextAsItStands)
{
    MemoLines memo;
    memo.setText("x");
    memo.addText("y");
    // The text "x" had no closing break, so "y" continues its line instead of starting one.
    EXPECT_EQ(memo.text(), "xy\r\n");
    memo.clear();
    EXPECT_EQ(memo.lineCount(), 0);
    EXPECT_EQ(memo.text(), "");
}

TEST(MemoLines, LineIndexFollowsChanges)
{
    MemoLines memo;
    memo.addText("a");
    // The count is read between the changes on purpose: an index kept from an earlier text would
    // give a wrong answer further down.
    EXPECT_EQ(memo.lineCount(), 1);
    memo.addText("b\r\nc");
    EXPECT_EQ(memo.lineCount(), 3);
    EXPECT_EQ(memo.line(2), "c");
    memo.setText("z");
    EXPECT_EQ(memo.lineCount(), 1);
    EXPECT_EQ(memo.line(0), "z");
}

} // namespace
