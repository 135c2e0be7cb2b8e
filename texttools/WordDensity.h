#pragma once

#include "JobControl.h"

#include <QLocale>
#include <QString>

#include <vector>

// The word-density table: one row per distinct word of an article with its count and its share.
// Tokens are separated by blanks and line breaks, with every "!", "?", "." and "&" removed from
// them; words that differ only in the case of a-z are one row, spelled as they first occur.
// A window binds its list to rows() and forwards header clicks to sortBy().
class WordDensity {
public:
    enum Column { Words = 0, Percent = 1, Count = 2 };

    struct Row {
        QString word;
        qsizetype count = 0;
        double percent = 0; // count * 100 / totalWords()

        QString percentText() const { return FormatPercent(percent); }
    };

    // Rebuilds the rows from the article, ordered by Words ascending. With a control, it tells
    // its progress and throws JobCancelled once cancelled (the rows are then of no use).
    void update(const QString &article, JobControl *control = nullptr);

    const std::vector<Row> &rows() const { return m_rows; }

    // The number of words before merging (N).
    qsizetype totalWords() const { return m_totalWords; }

    Column sortColumn() const { return m_sortColumn; }
    bool isReversed() const { return m_reversed; }

    // A header click: orders the rows by the column, ascending; when the rows are already
    // ordered by that column the order is reversed instead. Words order by the text comparison,
    // Percent and Count as numbers, rows of equal numbers by their words.
    void sortBy(Column column);

    // The shortest general form with at most 15 significant digits and "." as the decimal
    // separator, as printf's "%.15g" writes it in the C locale.
    static QString FormatPercent(double percent);
    // The same form with the locale's decimal separator and no group separators (the windows
    // show the user's own).
    static QString FormatPercent(double percent, const QLocale &locale);

private:
    void sortRows();

    std::vector<Row> m_rows;
    qsizetype m_totalWords = 0;
    Column m_sortColumn = Words;
    bool m_reversed = false;
};
