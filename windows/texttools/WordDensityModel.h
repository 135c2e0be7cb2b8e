#pragma once

#include "WordDensity.h"

#include <QAbstractTableModel>
#include <QLocale>

// The word list ListView1 as a table model over the WordDensity table: the view asks only for
// the rows it shows, so a list of a hundred thousand words costs no widget per row.
class WordDensityModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WordDensityModel(QObject *parent = nullptr);

    // Rebuilds the rows from the article, ordered by Words ascending.
    void update(const QString &article);
    // The rows of a table built elsewhere (off the GUI thread).
    void setTable(WordDensity table);
    // A header click: see WordDensity::sortBy.
    void sortBy(WordDensity::Column column);
    const WordDensity &table() const { return m_density; }

    // The locale Percent is written in (the user's by default).
    void setLocale(const QLocale &locale);

    // One row for each count in the table, the first that has it: Percent and Count are written
    // alike in rows of equal count, so these rows hold every text those columns show.
    QList<int> rowsOfEachCount() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    WordDensity m_density;
    QLocale m_locale;
};
