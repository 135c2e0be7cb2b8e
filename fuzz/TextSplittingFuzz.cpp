// The text tools' splitting and the article statistics, on articles pasted from anywhere.
// Checked against a second way of computing each: sentence breaks as three replacements, words
// as the non-empty pieces between delimiters, letters, lines and sentences by their definitions.
#include "ArticleStats.h"
#include "FuzzInput.h"
#include "TextFile.h"
#include "TextSplitting.h"

using FuzzInput::check;

namespace {

bool isMark(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

int referenceWords(const QString &text)
{
    QString spaced = text;
    for (QChar &c : spaced)
        if (IsWordDelimiter(c))
            c = u' ';
    return int(spaced.split(u' ', Qt::SkipEmptyParts).size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzInput::text(FuzzInput::bytes(data, size));

    QString replaced = text;
    replaced.replace(u'.', QLatin1String(".\r\n")).replace(u'!', QLatin1String("!\r\n")).replace(u'?', QLatin1String("?\r\n"));
    const QString broken = BreakSentences(text);
    check(broken == replaced, "sentence breaks differ from the three replacements");

    const int words = CountWords(text);
    check(words == referenceWords(text), "the word count differs from the pieces between delimiters");

    const ArticleStats stats = ComputeArticleStats(text);
    check(stats.words == words, "the article's words differ from the word count");
    qsizetype letters = 0, marks = 0, wordChars = 0;
    for (QChar c : text) {
        letters += c != u'\r' && c != u'\n';
        marks += isMark(c);
        wordChars += !isMark(c) && !IsWordDelimiter(c);
    }
    check(stats.letters == letters, "letters are not every character but the line breaks");
    check(stats.lines == TextFile::splitLines(text).size(), "the line count differs from the line split");
    check(stats.sentences <= marks && stats.sentences <= wordChars, "more sentences than marks or word characters");
    check(stats.sentences == 0 || words > 0, "sentences without words");
    return 0;
}
