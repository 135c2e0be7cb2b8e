/*
 * Stores a box as a list of ids into a table of distinct texts. Every way of adding lines goes
 * through idOf, so equal texts share one id: lines a, b, a are held as 0, 1, 0.
 */
#include "InternedBox.h"

InternedBox::InternedBox(const QStringList &initial)
{
    setLines(initial);
}

quint32 InternedBox::idOf(const QString &text)
{
    const auto it = m_ids.constFind(text);
    if (it != m_ids.constEnd())
        return it.value();
    // The size before the append is the index the text is about to get.
    const quint32 id = quint32(m_texts.size());
    m_texts.append(text);
    m_ids.insert(text, id);
    return id;
}

QString InternedBox::line(int i) const
{
    if (i < 0 || i >= count())
        return QString();
    return m_texts.at(m_order[size_t(i)]);
}

void InternedBox::append(const QString &text)
{
    for (const QString &piece : splitAppendedText(text))
        m_order.push_back(idOf(piece));
}

void InternedBox::insert(int i, const QString &text)
{
    // A position out of range appends instead.
    if (i < 0 || i > count())
        i = count();
    std::vector<quint32> ids;
    for (const QString &piece : splitAppendedText(text))
        ids.push_back(idOf(piece));
    m_order.insert(m_order.begin() + i, ids.begin(), ids.end());
}

void InternedBox::remove(int i)
{
    if (i < 0 || i >= count())
        return;
    // Only the id goes: other lines may share the text, and taking it out of the table would shift
    // later ids.
    m_order.erase(m_order.begin() + i);
}

void InternedBox::replace(int i, const QString &text)
{
    if (i < 0 || i >= count())
        return;
    const QStringList pieces = splitAppendedText(text);
    // The first piece takes the old line's place and the rest follow it, so the box can grow.
    m_order[size_t(i)] = idOf(pieces.first());
    std::vector<quint32> rest;
    for (qsizetype k = 1; k < pieces.size(); ++k)
        rest.push_back(idOf(pieces[k]));
    m_order.insert(m_order.begin() + i + 1, rest.begin(), rest.end());
}

void InternedBox::clear()
{
    m_order.clear();
    m_order.shrink_to_fit();
    m_texts.clear();
    m_ids.clear();
}

void InternedBox::setLines(const QStringList &lines)
{
    clear();
    m_order.reserve(size_t(lines.size()));
    for (const QString &l : lines)
        m_order.push_back(idOf(l));
}
