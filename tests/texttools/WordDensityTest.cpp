/*
 * Exercises WordDensity with fixed texts, column sorting, number formatting and random texts. A
 * test hands a text to update, may change the order with sortBy, and then compares the rows,
 * flattened by Counts into word and count pairs, with the expected list. Because that list is
 * ordered, one comparison checks both the counting and the sorting. The random texts have no
 * hand-written answers: ReferenceDensity works them out in plain steps with MemoLines, CompareText
 * and TextEquals, and ExpectSameAsReference compares the two results row by row.
 */
#include "MemoLines.h"
#include "RandomSource.h"
#include "TextCompare.h"
#include "WordDensity.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using WordCounts = std::vector<std::pair<QString, qsizetype>>;

// Keeps the rows in their present order, so it must be called again after each sortBy or update.
// Percentages are left out here and checked on their own through percentText.
WordCounts Counts(const WordDensity &density)
{
    WordCounts out;
    for (const WordDensity::Row &row : density.rows())
        out.emplace_back(row.word, row.count);
    return out;
}

struct SampleCase {
    const char *name;
    QString article;
    WordCounts rows; // in ascending word order
    // GoogleTest finds this friend through argument-dependent lookup and prints the case name on a
    // failure instead of the bytes of the struct.
    friend void PrintTo(const SampleCase &c, std::ostream *os) { *os << c.name; }
};

class WordDensitySamples : public testing::TestWithParam<SampleCase> {};

// A fresh update leaves the rows sorted by word, ascending, and the reported sort state has to
// agree with that order.
TEST_P(WordDensitySamples, RowsAfterUpdate)
{
    WordDensity density;
    density.update(GetParam().article);
    EXPECT_EQ(Counts(density), GetParam().rows);
    EXPECT_EQ(density.sortColumn(), WordDensity::Words);
    EXPECT_FALSE(density.isReversed());
}

// Space, CR and LF end a word, while the marks ! ? . & vanish without ending one, so "e.g." counts
// as the single word "eg". Tab and comma belong to the word. The byte strings are split before
// "ber" because b and e are hex digits and would otherwise be read as part of the \x escape. The
// case names become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Samples, WordDensitySamples, testing::Values(
    SampleCase{"Empty", "", {}},
    SampleCase{"OnlySeparatorsAndMarks", "  \r\n ! ? . & \r\n", {}},
    SampleCase{"CaseMergedFirstSpellingKept", "The cat and the hat.",
               {{"and", 1}, {"cat", 1}, {"hat", 1}, {"The", 2}}},
    SampleCase{"CommaStaysInToken", "red, red red", {{"red", 2}, {"red,", 1}}},
    SampleCase{"Ampersand", "R&D", {{"RD", 1}}},
    SampleCase{"Abbreviation", "e.g.", {{"eg", 1}}},
    SampleCase{"Number", "3.5", {{"35", 1}}},
    SampleCase{"TabJoinsWords", "a\tb c", {{"a\tb", 1}, {"c", 1}}},
    SampleCase{"LoneLineFeedSeparates", "a\nb\rc", {{"a", 1}, {"b", 1}, {"c", 1}}},
    SampleCase{"DiacriticsNotFolded",
               QString::fromUtf8("\xC3\xBC" "ber \xC3\x9C" "ber"),
               {{QString::fromUtf8("\xC3\x9C" "ber"), 1}, {QString::fromUtf8("\xC3\xBC" "ber"), 1}}},
    // a-z fold to capitals, so "b" (B) sorts before "_x" and digits compare as text.
    SampleCase{"TextOrder", "_x b 9 10", {{"10", 1}, {"9", 1}, {"b", 1}, {"_x", 1}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Three words merge into two rows, yet the divisor stays 3: 1 * 100 / 3 for "a" and 2 * 100 / 3
// for "b", each shown with 15 significant digits.
TEST(WordDensity, PercentIsCountTimes100OverWordsBeforeMerging)
{
    WordDensity density;
    density.update("a b b");
    EXPECT_EQ(density.totalWords(), 3);
    ASSERT_EQ(density.rows().size(), 2u);
    EXPECT_EQ(density.rows()[0].percentText(), "33.3333333333333");
    EXPECT_EQ(density.rows()[1].percentText(), "66.6666666666667");

    // A second update on the same object must start from nothing; leftover words would push this
    // below 100.
    density.update("single");
    ASSERT_EQ(density.rows().size(), 1u);
    EXPECT_EQ(density.rows()[0].percentText(), "100");
    EXPECT_EQ(density.rows()[0].count, 1);

    // Seven of eight words are "a": 7 * 100 / 8 = 87.5. The rows are in word order, so "a" is row
    // 0.
    density.update("a a a a a a a b");
    EXPECT_EQ(density.rows()[0].percentText(), "87.5");
    EXPECT_EQ(density.rows()[1].percentText(), "12.5");
}

class FormatPercentCases : public testing::TestWithParam<double> {};

// The C library supplies the expected text. %.15g drops trailing zeros and turns to an exponent
// below 1e-4, so 1e-5 becomes "1e-05". The call without a locale and the one with the C locale
// must agree.
TEST_P(FormatPercentCases, MatchesPrintfG15)
{
    // Sign, 15 digits, decimal point and exponent stay well under 64 characters.
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", GetParam());
    EXPECT_EQ(WordDensity::FormatPercent(GetParam()), QString::fromLatin1(expected));
    EXPECT_EQ(WordDensity::FormatPercent(GetParam(), QLocale::c()), QString::fromLatin1(expected));
}

TEST_P(FormatPercentCases, WindowsUseTheLocaleDecimalSeparator)
{
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", GetParam());
    // German writes a decimal comma, and its own exponent mark.
    const QLocale locale(QLocale::German, QLocale::Germany);
    // Only the decimal point and the exponent mark are exchanged, so no group separators may
    // appear: 1234.5 reads "1234,5", not "1.234,5".
    const QString german = QString::fromLatin1(expected).replace(u'.', u',').replace(QStringLiteral("e"), locale.exponential());
    EXPECT_EQ(WordDensity::FormatPercent(GetParam(), locale), german);
}

// Some values matter for their rounding: 0.1 + 0.2 must read 0.3, and 99.99999999999999 has 16
// digits and rounds up to 100. The smallest ones reach the exponent form.
INSTANTIATE_TEST_SUITE_P(Values, FormatPercentCases, testing::Values(
    100.0, 50.0, 12.5, 100.0 / 3, 200.0 / 3, 100.0 / 7, 100.0 / 1700000, 1e-5, 0.1 + 0.2,
    100.0 / 123456789, 99.99999999999999, 1234.5));

// Counts 1, 2 and 10, so that a text sort would put 10 before 2.
WordDensity CountsOneTwoTen()
{
    WordDensity density;
    // The repeated piece ends in a space, so "one" starts a word of its own.
    density.update(QString("ten ").repeated(10) + "one two two");
    return density;
}

TEST(WordDensity, CountAndPercentSortAsNumbersAndReverseOnSecondClick)
{
    for (WordDensity::Column column : {WordDensity::Count, WordDensity::Percent}) {
        // Each column needs a fresh object, because sorting again by the current column reverses
        // the order instead of starting over.
        WordDensity density = CountsOneTwoTen();
        density.sortBy(column);
        // The parentheses around the list keep the preprocessor from splitting the macro argument
        // at the commas inside the braces.
        EXPECT_EQ(Counts(density), (WordCounts{{"one", 1}, {"two", 2}, {"ten", 10}}));
        EXPECT_FALSE(density.isReversed());
        density.sortBy(column);
        EXPECT_EQ(Counts(density), (WordCounts{{"ten", 10}, {"two", 2}, {"one", 1}}));
        EXPECT_TRUE(density.isReversed());
        density.sortBy(column);
        EXPECT_FALSE(density.isReversed());
        EXPECT_EQ(Counts(density).front().first, "one");
    }
}

TEST(WordDensity, EqualCountsOrderByWord)
{
    WordDensity density;
    density.update("b a c c");
    density.sortBy(WordDensity::Count);
    EXPECT_EQ(Counts(density), (WordCounts{{"a", 1}, {"b", 1}, {"c", 2}}));
    density.sortBy(WordDensity::Count);
    // Reversing turns the whole order round, ties included, so "b" now comes before "a".
    EXPECT_EQ(Counts(density), (WordCounts{{"c", 2}, {"b", 1}, {"a", 1}}));
}

TEST(WordDensity, ClickOnOtherColumnSortsAscendingAndUpdateResets)
{
    WordDensity density = CountsOneTwoTen();
    density.sortBy(WordDensity::Words); // already by words: reverses
    EXPECT_EQ(Counts(density), (WordCounts{{"two", 2}, {"ten", 10}, {"one", 1}}));
    density.sortBy(WordDensity::Count);
    EXPECT_FALSE(density.isReversed());
    EXPECT_EQ(Counts(density).front().first, "one");
    density.sortBy(WordDensity::Words);
    EXPECT_EQ(Counts(density), (WordCounts{{"one", 1}, {"ten", 10}, {"two", 2}}));

    density.sortBy(WordDensity::Count);
    // The update comes while Count is the sort column, so the return to ascending words is a real
    // change of state.
    density.update("z y");
    EXPECT_EQ(density.sortColumn(), WordDensity::Words);
    EXPECT_FALSE(density.isReversed());
    EXPECT_EQ(Counts(density), (WordCounts{{"y", 1}, {"z", 1}}));
}

// The documented procedure step by step: tokens through a memo, a stable sort by the text
// comparison, then neighbours merged into the first of them.
WordCounts ReferenceDensity(const QString &article)
{
    MemoLines article_memo;
    article_memo.setText(article);
    QString text = article_memo.text();
    // Spaces become line breaks so that the memo's own line splitting cuts the text into words.
    // The marks are removed, not replaced, which joins what stood on both sides of them.
    text.replace(" ", "\r\n").remove('!').remove('?').remove('.').remove('&');
    MemoLines tokens;
    tokens.addText(text);
    QStringList words;
    // Neighbouring separators and tokens made only of marks leave empty lines, which do not count
    // as words.
    for (const QString &line : tokens.lines())
        if (!line.isEmpty())
            words.append(line);
    // Merging looks only at the row before, so equal words must stand side by side. Stability
    // keeps them in text order, which makes the first spelling in the text the one that stays.
    std::stable_sort(words.begin(), words.end(),
                     [](const QString &a, const QString &b) { return CompareText(a, b) < 0; });
    WordCounts rows;
    for (const QString &word : words) {
        if (!rows.empty() && TextEquals(rows.back().first, word))
            ++rows.back().second;
        else
            rows.emplace_back(word, 1);
    }
    return rows;
}

void ExpectSameAsReference(const QString &article)
{
    WordDensity density;
    density.update(article);
    const WordCounts expected = ReferenceDensity(article);
    const WordCounts actual = Counts(density);
    // Stops here on a size mismatch, since the loop below indexes both lists by the expected size.
    // The ASSERT leaves only this helper; the caller's loop carries on with its next text.
    ASSERT_EQ(actual.size(), expected.size()) << article.left(200).toStdString();
    qsizetype total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Spellings may differ: which spelling a merged row keeps is ours to choose.
        EXPECT_TRUE(TextEquals(actual[i].first, expected[i].first));
        EXPECT_EQ(actual[i].second, expected[i].second);
        total += expected[i].second;
    }
    // The merged counts add up to the number of words before merging, which is what totalWords has
    // to report.
    EXPECT_EQ(density.totalWords(), total);
}

// Draws one UTF-16 unit at a time, so each character of the alphabet must fit in one unit. A
// character listed twice, like the space in shortWords, is twice as likely with even draws. The
// alphabet must not be empty.
QString RandomText(RandomSource &random, const QString &alphabet, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.below(std::uint32_t(alphabet.size())));
    return text;
}

TEST(WordDensity, MatchesTheDocumentedProcedureOnRandomText)
{
    // Few letters and many separators and marks, so merges, case variants and empty tokens abound.
    const QString shortWords = QString::fromUtf8("aAbB\xC3\xA4\xC3\x84_  \r\n.!?&,\t");
    RandomSource random(77);
    for (int round = 0; round < 200; ++round)
        ExpectSameAsReference(RandomText(random, shortWords, int(random.below(120))));
    // Thousands of distinct words make the word index grow several times.
    const QString longWords = QStringLiteral("abcdefgABCDEFG ");
    // One character in 15 is a space, so 30000 characters give roughly 2000 words, and the seven
    // letters in both cases let some differ only in case.
    for (int round = 0; round < 3; ++round)
        ExpectSameAsReference(RandomText(random, longWords, 30000));
}

} // namespace
