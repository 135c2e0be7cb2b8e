#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The checksum that decides whether a page changed: of its normalised text with the ignored
// parts (dates, counters) taken out and every run of white space, line breaks included, read as
// one blank, so only the words and their order count. A 64-bit hash (MurmurHash64A) of the
// UTF-16 text.
class PageChecksum {
public:
    // Each pattern must be valid (patternError); ^ and $ match at every line.
    explicit PageChecksum(const QStringList &ignorePatterns = {});

    // normalisedText: as PageText::normalised gives it.
    quint64 of(const QString &normalisedText) const;
    const QStringList &ignorePatterns() const { return m_patterns; }

    // The regular expression's error as the user sees it; empty for a valid pattern.
    static QString patternError(const QString &pattern);

private:
    QStringList m_patterns;
    QList<QRegularExpression> m_ignore;
};
