// The word-density table of an article pasted from anywhere. Checked against a plain count: the
// rows are the distinct words (a-z folded) spelled as they first occur, their counts sum to the
// word count, the shares to 100, every header click leaves the rows in the order it names, and
// a share's text reads back as the share.
#include "FuzzInput.h"
#include "TextCompare.h"
#include "WordDensity.h"

#include <QHash>
#include <cmath>

using FuzzInput::check;

namespace {

QString folded(const QString &word)
{
    QString out = word;
    for (QChar &c : out)
        c = QChar(FoldForCompare(c.unicode()));
    return out;
}

struct Expected {
    QString spelling;
    qsizetype count = 0;
};

void checkRows(const WordDensity &density, const QString &article)
{
    QString cleaned = article;
    cleaned.remove(u'!').remove(u'?').remove(u'.').remove(u'&');
    cleaned.replace(u'\r', u' ').replace(u'\n', u' ');
    const QStringList tokens = cleaned.split(u' ', Qt::SkipEmptyParts);
    QHash<QString, Expected> expected;
    for (const QString &token : tokens) {
        Expected &e = expected[folded(token)];
        if (e.count++ == 0)
            e.spelling = token;
    }
    check(density.totalWords() == tokens.size(), "the word count differs from the tokens");
    check(qsizetype(density.rows().size()) == expected.size(), "the rows are not the distinct words");
    qsizetype sum = 0;
    double percent = 0;
    for (const WordDensity::Row &row : density.rows()) {
        const auto it = expected.constFind(folded(row.word));
        check(it != expected.constEnd() && it->spelling == row.word, "a row is not spelled as its word first occurs");
        check(it->count == row.count, "a row's count differs from its word's");
        sum += row.count;
        percent += row.percent;
        const double back = WordDensity::FormatPercent(row.percent).toDouble();
        check(std::abs(back - row.percent) <= 1e-13 * row.percent, "a share's text does not read back");
    }
    check(sum == density.totalWords(), "the counts do not sum to the word count");
    check(tokens.isEmpty() || std::abs(percent - 100) < 1e-6, "the shares do not sum to 100");
}

void checkOrder(const WordDensity &density)
{
    const std::vector<WordDensity::Row> &rows = density.rows();
    for (size_t i = 1; i < rows.size(); ++i) {
        const WordDensity::Row &a = density.isReversed() ? rows[i] : rows[i - 1];
        const WordDensity::Row &b = density.isReversed() ? rows[i - 1] : rows[i];
        const bool byWord = density.sortColumn() == WordDensity::Words;
        const bool ordered = !byWord && a.count != b.count ? a.count < b.count : CompareText(a.word, b.word) < 0;
        check(ordered, "the rows are not in the order of the clicked column");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the header clicks, the rest is the article.
    const unsigned clicks = size > 0 ? data[0] : 0;
    const QString article = size > 0 ? FuzzInput::text(FuzzInput::bytes(data + 1, size - 1)) : QString();

    WordDensity density;
    density.update(article);
    checkRows(density, article);
    checkOrder(density);
    for (int k = 0; k < 4; ++k) {
        density.sortBy(WordDensity::Column((clicks >> (2 * k)) % 3));
        checkOrder(density);
    }
    return 0;
}
