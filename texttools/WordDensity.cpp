#include "WordDensity.h"

#include "FoldedIndex.h"
#include "TextCompare.h"

#include <algorithm>

namespace {

bool IsRemovedMark(QChar c)
{
    return c == u'!' || c == u'?' || c == u'.' || c == u'&';
}

// Line breaks count as separators in every form: a memo would have turned a lone CR or LF into
// CR LF before the split anyway.
bool IsTokenSeparator(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

} // namespace

void WordDensity::update(const QString &article, JobControl *control)
{
    m_rows.clear();
    m_totalWords = 0;
    // Removing the marks first leaves every token a contiguous piece of one text, so tokens can
    // be looked up as views and only distinct words get a string of their own.
    QString cleaned(article.size(), Qt::Uninitialized);
    QChar *out = cleaned.data();
    for (QChar c : article) {
        if (!IsRemovedMark(c))
            *out++ = c;
    }
    cleaned.truncate(out - cleaned.constData());

    auto wordAt = [this](qsizetype i) { return QStringView(m_rows[std::size_t(i)].word); };
    FoldedIndex<decltype(wordAt)> index(wordAt);

    const QChar *p = cleaned.constData();
    const qsizetype n = cleaned.size();
    qsizetype i = 0;
    qsizetype nextCheck = 0;
    while (i < n) {
        if (i >= nextCheck) {
            CheckJob(control, i, n);
            nextCheck = i + (1 << 18);
        }
        while (i < n && IsTokenSeparator(p[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !IsTokenSeparator(p[i]))
            ++i;
        if (i == start)
            break;
        const QStringView token(p + start, i - start);
        ++m_totalWords;
        const qsizetype found = index.findOrAdd(token, qsizetype(m_rows.size()));
        if (found < 0)
            m_rows.push_back(Row{token.toString(), 1, 0});
        else
            ++m_rows[std::size_t(found)].count;
    }

    for (Row &row : m_rows)
        row.percent = double(row.count) * 100.0 / double(m_totalWords);

    m_sortColumn = Words;
    m_reversed = false;
    sortRows();
}

void WordDensity::sortBy(Column column)
{
    if (column == m_sortColumn) {
        m_reversed = !m_reversed;
    } else {
        m_sortColumn = column;
        m_reversed = false;
    }
    sortRows();
}

void WordDensity::sortRows()
{
    // Distinct rows never compare equal by word, so the order is total and needs no stable sort.
    // Percent is count * 100 / N for every row, so counts order Percent exactly.
    const bool byWord = m_sortColumn == Words;
    auto ascending = [byWord](const Row &a, const Row &b) {
        if (!byWord && a.count != b.count)
            return a.count < b.count;
        return CompareText(a.word, b.word) < 0;
    };
    if (m_reversed)
        std::sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) { return ascending(b, a); });
    else
        std::sort(m_rows.begin(), m_rows.end(), ascending);
}

QString WordDensity::FormatPercent(double percent)
{
    return QString::number(percent, 'g', 15);
}

QString WordDensity::FormatPercent(double percent, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(percent, 'g', 15);
}
