#include "MemoLines.h"
#include "TextSplitting.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct CountCase {
    QString text;
    int words;
    friend void PrintTo(const CountCase &c, std::ostream *os) { PrintTo(c.text, os); }
};

class CountWordsCases : public testing::TestWithParam<CountCase> {};

TEST_P(CountWordsCases, CountsRunsOfNonDelimiters)
{
    EXPECT_EQ(CountWords(GetParam().text), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Samples, CountWordsCases, testing::Values(
    CountCase{"", 0},
    CountCase{"   ", 0},
    CountCase{"\r\n\r\n", 0},
    CountCase{"a,b", 2},
    CountCase{"well-known", 1},
    CountCase{"don't", 1},
    CountCase{"Hello!World", 1},
    CountCase{"1.5", 2},
    CountCase{"A (b)", 2},
    CountCase{"e-mail", 1},
    CountCase{"and/or", 2},
    CountCase{"a\\b:c;d?e", 5},
    CountCase{"  leading and trailing  ", 3},
    CountCase{"tab\tand\x01" "control", 3},
    // No-break space and letters with diacritics belong to words.
    CountCase{QString::fromUtf8("caf\xC3\xA9\xC2\xA0" "noir"), 1},
    CountCase{"!!! ???", 1}));

TEST(IsWordDelimiter, ControlCodesBlankAndTheNineMarks)
{
    for (char16_t c = 0; c <= 32; ++c)
        EXPECT_TRUE(IsWordDelimiter(QChar(c))) << int(c);
    for (QChar c : QStringLiteral("(),./:;?\\"))
        EXPECT_TRUE(IsWordDelimiter(c)) << char(c.unicode());
}

TEST(IsWordDelimiter, EverythingElseBelongsToAWord)
{
    const QString others = QString::fromUtf8("!\"#$%&'*+-<=>[]_@09azAZ{|}~`^\x7f\xC2\xA0\xC3\xA9\xE2\x80\x94");
    for (QChar c : others)
        EXPECT_FALSE(IsWordDelimiter(c)) << c.unicode();
}

struct BreakCase {
    QString text;
    QString broken;
    friend void PrintTo(const BreakCase &c, std::ostream *os) { PrintTo(c.text, os); }
};

class BreakSentencesCases : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakSentencesCases, BreaksAfterEveryMark)
{
    EXPECT_EQ(BreakSentences(GetParam().text), GetParam().broken);
}

INSTANTIATE_TEST_SUITE_P(Samples, BreakSentencesCases, testing::Values(
    BreakCase{"", ""},
    BreakCase{"no mark", "no mark"},
    BreakCase{"Hi. Yes!", "Hi.\r\n Yes!\r\n"},
    BreakCase{"Why?! Because.", "Why?\r\n!\r\n Because.\r\n"},
    BreakCase{"Wait...", "Wait.\r\n.\r\n.\r\n"},
    BreakCase{"3.5 kg", "3.\r\n5 kg"},
    BreakCase{"A.\r\nB", "A.\r\n\r\nB"}));

TEST(BreakSentences, AddedToAnEmptyMemoGivesOneLinePerPiece)
{
    MemoLines memo;
    memo.addText(BreakSentences("Hi. Yes!"));
    EXPECT_EQ(memo.lines(), QStringList({"Hi.", " Yes!", ""}));
}

} // namespace
