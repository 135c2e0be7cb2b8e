/*
 * Keeps a memo's text with CR LF as its only line break and hands out its lines by number. Text is
 * normalised on its way in, and a change only marks the line index as stale; the next read by line
 * rebuilds it, so a run of additions costs no repeated scan of the whole text.
 */
#include "MemoLines.h"

QString NormalizeLineBreaks(const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    // Each lone CR or LF grows by one character, so n + lone is the exact final size: "a\nb" has 3
    // and becomes 4.
    qsizetype lone = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'\r' && (i + 1 == n || p[i + 1] != u'\n'))
            ++lone;
        else if (p[i] == u'\n' && (i == 0 || p[i - 1] != u'\r'))
            ++lone;
    }
    if (lone == 0)
        return text; // shares the data: the common case costs one scan

    QString out;
    out.reserve(n + lone);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == u'\r') {
            out += QLatin1String("\r\n");
            // Skips the LF of an existing pair, which would otherwise count as a lone one and
            // double the break.
            if (i + 1 < n && p[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

void MemoLines::setText(const QString &text)
{
    m_text = NormalizeLineBreaks(text);
    m_indexed = false;
}

void MemoLines::addText(const QString &text)
{
    m_text += NormalizeLineBreaks(text);
    m_text += QLatin1String("\r\n");
    m_indexed = false;
}

void MemoLines::clear()
{
    m_text.clear();
    m_indexed = false;
}

void MemoLines::buildIndex() const
{
    if (m_indexed)
        return;
    m_starts.clear();
    const QChar *p = m_text.constData();
    const qsizetype n = m_text.size();
    if (n > 0)
        m_starts.push_back(0);
    // "a\r\nb\r\n" gives the starts 0 and 3: the break at 4 ends the text and adds none.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (p[i] == u'\r' && p[i + 1] == u'\n') {
            ++i;
            // The empty piece after a trailing CR LF is no line.
            if (i + 1 < n)
                m_starts.push_back(i + 1);
        }
    }
    m_indexed = true;
}

qsizetype MemoLines::lineCount() const
{
    buildIndex();
    return qsizetype(m_starts.size());
}

QString MemoLines::line(qsizetype i) const
{
    buildIndex();
    const qsizetype start = m_starts[size_t(i)];
    qsizetype end = size_t(i) + 1 < m_starts.size() ? m_starts[size_t(i) + 1] - 2 : m_text.size();
    if (size_t(i) + 1 == m_starts.size() && m_text.endsWith(QLatin1String("\r\n")))
        end -= 2;
    return m_text.mid(start, end - start);
}

QStringList MemoLines::lines() const
{
    const qsizetype n = lineCount();
    QStringList out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(line(i));
    return out;
}
