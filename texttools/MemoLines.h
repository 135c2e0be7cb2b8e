#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A memo's text used as a list of lines. The text holds line breaks only as CR LF:
// lone CR and lone LF become CR LF whenever text comes in.
class MemoLines {
public:
    const QString &text() const { return m_text; }

    // Replaces the whole content.
    void setText(const QString &text);

    // Appends the text and one CR LF, so every CR LF-separated piece of it becomes one line;
    // an empty text adds one empty line.
    void addText(const QString &text);

    void clear();

    // A final empty line after a trailing CR LF is not counted; an empty memo has 0 lines.
    qsizetype lineCount() const;

    // Line i without its CR LF; i must be below lineCount().
    QString line(qsizetype i) const;

    QStringList lines() const;

private:
    void buildIndex() const;

    QString m_text;
    // Start offset of every CR LF-separated piece, built on first use after a change.
    mutable std::vector<qsizetype> m_starts;
    mutable bool m_indexed = false;
};

// Every lone CR and every lone LF becomes CR LF; existing CR LF pairs stay.
QString NormalizeLineBreaks(const QString &text);
