/*
 * Checks how text is cut into words and sentences. Words are runs of characters for which
 * IsWordDelimiter is false, so the delimiter tests pin down the set that the CountWords samples
 * depend on. BreakSentences puts a line break after each mark, and the last test passes its result
 * through a memo to show the lines a user would get.
 */
#include "MemoLines.h"
#include "TextSplitting.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct WordCountCase {
    QString text;
    int words;
    friend void PrintTo(const WordCountCase &c, std::ostream *os) { PrintTo(c.text, os); }
};

class CountWordsCases : public testing::TestWithParam<WordCountCase> {};

TEST_P(CountWordsCases, CountsRunsOfNonDelimiters)
{
    EXPECT_EQ(CountWords(GetParam().text), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Samples, CountWordsCases, testing::Values(
    WordCountCase{"", 0},
    WordCountCase{"   ", 0},
    WordCountCase{"\r\n\r\n", 0},
    WordCountCase{"a,b", 2},
    WordCountCase{"well-known", 1},
    WordCountCase{"don't", 1},
    WordCountCase{"Hello!World", 1},
    WordCountCase{"1.5", 2},
    WordCountCase{"A (b)", 2},
    WordCountCase{"e-mail", 1},
    WordCountCase{"and/or", 2},
    WordCountCase{"a\\b:c;d?e", 5},
    WordCountCase{"  leading and trailing  ", 3},
    WordCountCase{"tab\tand\x01" "control", 3},
    // No-break space and letters with diacritics belong to words.
    WordCountCase{QString::fromUtf8("caf\xC3\xA9\xC2\xA0" "noir"), 1},
    WordCountCase{"!!! ???", 1}));

TEST(IsWordDelimiter, ControlCodesBlankAndTheNineMarks)
{
    // Runs from code 0 up to 32, the blank itself.
    for (char16_t c = 0; c <= 32; ++c)
        EXPECT_TRUE(IsWordDelimiter(QChar(c))) << int(c);
    for (QChar c : QStringLiteral("(),./:;?\\"))
        EXPECT_TRUE(IsWordDelimiter(c)) << char(c.unicode());
}

TEST(IsWordDelimiter, EverythingElseBelongsToAWord)
{
    // The code \x7f lies above the blank, so it counts as part of a word although it is a control
    // code.
    const QString others = QString::fromUtf8("!\"#$%&'*+-<=>[]_@09azAZ{|}~`^\x7f\xC2\xA0\xC3\xA9\xE2\x80\x94");
    for (QChar c : others)
        EXPECT_FALSE(IsWordDelimiter(c)) << c.unicode();
}

struct BreakCase {
    QString text;
    // The mark stays before its break, blanks after it are kept, and breaks already in the text
    // remain: "A.\r\nB" gets a second one.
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
    // The broken text already ends in a break and addText adds its own, which makes the empty
    // third line.
    EXPECT_EQ(memo.lines(), QStringList({"Hi.", " Yes!", ""}));
}

} // namespace
