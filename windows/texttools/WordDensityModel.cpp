/*
 * Feeds a table view straight from a WordDensity table, formatting a cell's text only when the
 * view asks for it. Changing the rows or their order goes through a model reset, while a new
 * locale only repaints the Percent column. A table can be built here from an article or handed
 * over ready made, and both end in the same swap.
 */
#include "WordDensityModel.h"

#include <QSet>

#include <utility>

WordDensityModel::WordDensityModel(QObject *parent) : QAbstractTableModel(parent) {}

void WordDensityModel::update(const QString &article)
{
    WordDensity table;
    table.update(article);
    setTable(std::move(table));
}

void WordDensityModel::setTable(WordDensity table)
{
    // The swap must stay between the two reset calls, since indexes and row counts the view holds
    // belong to the old table.
    beginResetModel();
    m_density = std::move(table);
    endResetModel();
}

void WordDensityModel::sortBy(WordDensity::Column column)
{
    // A reset rather than a layout change: the view keeps no selection across a new order.
    beginResetModel();
    m_density.sortBy(column);
    endResetModel();
}

void WordDensityModel::setLocale(const QLocale &locale)
{
    m_locale = locale;
    // Only Percent is written with the locale. An empty table has no valid index to report, so
    // nothing is sent for it.
    if (rowCount() > 0)
        emit dataChanged(index(0, WordDensity::Percent), index(rowCount() - 1, WordDensity::Percent));
}

QList<int> WordDensityModel::rowsOfEachCount() const
{
    // Rows come out in table order: counts 5, 3, 5, 1 give rows 0, 1 and 3.
    QList<int> rows;
    QSet<qsizetype> counts;
    const std::vector<WordDensity::Row> &table = m_density.rows();
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (!counts.contains(table[row].count)) {
            counts.insert(table[row].count);
            rows.append(int(row));
        }
    }
    return rows;
}

int WordDensityModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_density.rows().size());
}

int WordDensityModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant WordDensityModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    const WordDensity::Row &row = m_density.rows()[std::size_t(index.row())];
    switch (index.column()) {
    case WordDensity::Words:
        return row.word;
    case WordDensity::Percent:
        return WordDensity::FormatPercent(row.percent, m_locale);
    case WordDensity::Count:
        return QString::number(row.count);
    default:
        return QVariant();
    }
}

QVariant WordDensityModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The same in both languages.
    static const char *const kTitles[] = {"Words", "Percent", "Count"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(kTitles[section]);
}
