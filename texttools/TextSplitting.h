#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The text with CR LF inserted after every ".", every "!" and every "?": each mark ends its piece,
// the blank after it starts the next one, and "..." gives one piece per mark.
QString BreakSentences(const QString &text);

// Codes 0 to 32 and ( ) , . / : ; ? and the backslash separate words; every other character,
// letters with diacritics and the no-break space included, belongs to a word.
inline bool IsWordDelimiter(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 32)
        return true;
    switch (u) {
    case u'(': case u')': case u',': case u'.': case u'/':
    case u':': case u';': case u'?': case u'\\':
        return true;
    default:
        return false;
    }
}

// The number of maximal runs of characters that are not word delimiters.
int CountWords(QStringView text);
