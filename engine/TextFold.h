#pragma once

#include <QString>

// The engine's only case-insensitivity: ASCII A-Z to a-z, every other character unchanged.
// A text without capitals is shared, not copied: most addresses a crawl folds have none.
inline QString asciiFold(const QString &text)
{
    QString out = text;
    const QChar *in = text.constData();
    QChar *p = nullptr;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c >= u'A' && c <= u'Z') {
            if (!p)
                p = out.data();  // the copy, once
            p[i] = QChar(char16_t(c + 32));
        }
    }
    return out;
}

inline bool asciiFoldEquals(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0, n = a.size(); i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Case-folded containment; an empty needle is never found.
inline bool asciiFoldContains(const QString &haystack, const QString &needle)
{
    if (needle.isEmpty())
        return false;
    return asciiFold(haystack).contains(asciiFold(needle));
}
