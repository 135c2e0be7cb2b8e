#include "TextSplitting.h"

QString BreakSentences(const QString &text)
{
    // The three replacements ("." then "!" then "?") insert no mark, so one pass gives the
    // same text.
    qsizetype marks = 0;
    for (QChar c : text)
        marks += c == u'.' || c == u'!' || c == u'?';
    if (marks == 0)
        return text;

    QString out;
    out.reserve(text.size() + 2 * marks);
    for (QChar c : text) {
        out += c;
        if (c == u'.' || c == u'!' || c == u'?')
            out += QLatin1String("\r\n");
    }
    return out;
}

int CountWords(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool delimiter = IsWordDelimiter(c);
        if (!delimiter && !inWord)
            ++words;
        inWord = !delimiter;
    }
    return words;
}
