#include "SentenceMixer.h"

#include "MemoLines.h"
#include "Sequence.h"
#include "TextSplitting.h"

#include <QtGlobal>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Each replacement reads the whole text and sets it back, as the result memo does.
void ReplaceInMemo(MemoLines &memo, const QString &from, const QString &to)
{
    QString text = memo.text();
    text.replace(from, to);
    memo.setText(text);
}

} // namespace

SentenceMix MixSentences(const QString &article, bool all, int count, bool noSegmentation,
                         RandomSource &random, JobControl *control)
{
    // Progress in tenths: the pieces, the picks, the result, then each replacement.
    constexpr int kSteps = 10;
    CheckJob(control, 0, kSteps);
    MemoLines articleMemo;
    articleMemo.setText(article);

    // The sentence list: one line per piece, the empty piece of an empty article included.
    MemoLines sentences;
    sentences.addText(BreakSentences(articleMemo.text()));
    const qsizetype n = sentences.lineCount();

    int k = qBound(kSentenceCountMin, count, kSentenceCountMax);
    if (all)
        k = kSentenceCountMax;
    if (k >= n)
        k = int(n);

    IntArray order(static_cast<std::size_t>(n));
    FillSequence(order, 1);
    ShuffleSequence(order, random);

    // The pick list goes through its two scratch lists as the window does: one comma-separated
    // line, then one number per line.
    MemoLines pickLine;
    AddPickList(order, pickLine, k);
    MemoLines picks;
    picks.addText(pickLine.line(0).replace(QLatin1Char(','), kCrLf));
    CheckJob(control, 2, kSteps);

    MemoLines result;
    for (qsizetype i = 0, m = picks.lineCount(); i < m; ++i) {
        if (i % 4096 == 0)
            CheckJob(control, 2 * m + i, kSteps * m);
        result.addText(sentences.line(picks.line(i).toInt() - 1));
    }
    CheckJob(control, 3, kSteps);

    if (noSegmentation)
        ReplaceInMemo(result, kCrLf, QString());

    const QString doubleBreak = QStringLiteral("\r\n\r\n");
    const QString breakBlank = QStringLiteral("\r\n ");
    for (int pass = 0; pass < 3; ++pass) {
        CheckJob(control, 4 + 2 * pass, kSteps);
        ReplaceInMemo(result, doubleBreak, kCrLf);
        ReplaceInMemo(result, breakBlank, kCrLf);
    }

    return SentenceMix{result.text(), k};
}
