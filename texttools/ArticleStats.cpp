/*
 * Works out an article's word, line, letter and sentence figures. The text first passes through a
 * MemoLines, and every figure is taken from the memo's form of it rather than from the argument.
 * Sentences are found by breaking that text into pieces and testing each one.
 */
#include "ArticleStats.h"

#include "MemoLines.h"
#include "TextSplitting.h"

namespace {

bool IsSentenceMark(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

bool IsSentence(QStringView piece)
{
    if (piece.isEmpty() || !IsSentenceMark(piece.back()))
        return false;
    for (QChar c : piece) {
        if (!IsSentenceMark(c) && !IsWordDelimiter(c))
            return true;
    }
    return false;
}

qsizetype CountSentences(const QString &text)
{
    // The pieces are the lines of BreakSentences' result; walking them in place spares a copy
    // of a long article.
    const QString broken = BreakSentences(text);
    const QStringView view(broken);
    qsizetype sentences = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = view.indexOf(QLatin1String("\r\n"), start);
        const QStringView piece = view.mid(start, (end < 0 ? view.size() : end) - start);
        sentences += IsSentence(piece);
        // The last piece has no line break after it, so it is counted before the loop ends. An
        // empty text is one empty piece and gives 0.
        if (end < 0)
            break;
        start = end + 2;
    }
    return sentences;
}

} // namespace

ArticleStats ComputeArticleStats(const QString &article)
{
    MemoLines memo;
    memo.setText(article);
    const QString &text = memo.text();

    ArticleStats stats;
    stats.words = CountWords(text);
    stats.lines = memo.lineCount();
    // "ab", a CR LF pair and "c" make 5 - 1 - 1 = 3 letters.
    stats.letters = text.size() - text.count(QLatin1Char('\r')) - text.count(QLatin1Char('\n'));
    stats.sentences = CountSentences(text);
    return stats;
}
