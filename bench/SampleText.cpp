/*
 * Generates a long text and a keyword list from random sources with fixed seeds, so each run works
 * on the same input. Both draw their words from one small set of syllables, which is why keywords
 * can be expected to turn up in the text. The text is built once and shared, the keywords anew on
 * each call.
 */
#include "SampleText.h"

#include "RandomSource.h"

#include <QSet>

namespace {

constexpr qsizetype kArticleChars = 10 * 1000 * 1000;

// A made-up word of two to four syllables, now and then capitalised.
QString MakeWord(RandomSource &random)
{
    static const char *const syllables[] = {"ka", "lo", "mi", "ne", "tur", "bas", "el", "quo",
                                            "ri", "sa", "ven", "dor", "ix", "pa", "ul", "ge"};
    QString word;
    const int parts = 2 + int(random.below(3));
    for (int i = 0; i < parts; ++i)
        word += QLatin1String(syllables[random.below(16)]);
    if (random.below(10) == 0)
        word[0] = word[0].toUpper();
    return word;
}

} // namespace

const QString &SampleArticle()
{
    static const QString article = [] {
        RandomSource random(1);
        QString text;
        // The loop can overshoot by one step: at most 12 letters, a mark and a line break, 15
        // characters, well within the spare 100.
        text.reserve(kArticleChars + 100);
        int wordsInSentence = 0;
        int sentences = 0;
        while (text.size() < kArticleChars) {
            text += MakeWord(random);
            // The limit is drawn again after each word, so a sentence has at least 6 words and at
            // most 17.
            if (++wordsInSentence >= 6 + int(random.below(12))) {
                static const char marks[] = ".!?";
                text += QLatin1Char(marks[random.below(8) < 6 ? 0 : 1 + random.below(2)]);
                wordsInSentence = 0;
                text += ++sentences % 5 == 0 ? QLatin1String("\r\n") : QLatin1String(" ");
            } else {
                text += random.below(12) == 0 ? QLatin1String(", ") : QLatin1String(" ");
            }
        }
        return text;
    }();
    return article;
}

QStringList SampleKeywords(int count)
{
    // The seed does not depend on count, so a shorter list is the beginning of a longer one.
    RandomSource random(2);
    QStringList keywords;
    QSet<QString> seen;
    while (keywords.size() < count) {
        QString keyword = MakeWord(random);
        if (random.below(4) == 0)
            keyword += QLatin1Char(' ') + MakeWord(random);
        // Words differing only in case count as one; a repeat is dropped and another drawn.
        if (!seen.contains(keyword.toLower())) {
            seen.insert(keyword.toLower());
            keywords.append(keyword);
        }
    }
    return keywords;
}
