/*
 * Implements what boxes share and the kinds that live in memory. MemoryBox splits a text into
 * lines, checks that they fit, changes the list and keeps m_size in step with it. Its changes are
 * passed on through the hooks lineAdded, lineRemoved and allRemoved, from which IndexedBox counts
 * folded lines, so a new way of changing the list must call them too.
 */
#include "Box.h"

#include "EngineError.h"
#include "TextFile.h"
#include "TextFold.h"

#include <QHash>

QStringList Box::lines() const
{
    QStringList out;
    const int n = count();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(line(i));
    return out;
}

bool Box::containsFolded(const QString &text) const
{
    const int n = count();
    for (int i = 0; i < n; ++i)
        if (asciiFoldEquals(line(i), text))
            return true;
    return false;
}

void Box::loadFromFile(const QString &path)
{
    setLines(TextFile::readLines(path));
}

QStringList splitAppendedText(const QString &text)
{
    if (text.isEmpty())
        return {QString()};
    // One line (an address, a mail address): the box shares the caller's text, not a copy.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return {text};
    QStringList pieces = TextFile::splitLines(text);
    if (pieces.isEmpty())  // never for non-empty text, but keep the one-line rule obvious
        pieces.append(QString());
    return pieces;
}

MemoryBox::MemoryBox(qsizetype capacity, const QStringList &initial) : m_capacity(capacity)
{
    setLines(initial);
}

qsizetype MemoryBox::charsOf(const QStringList &lines)
{
    qsizetype n = 0;
    for (const QString &l : lines)
        n += l.size() + 1;
    return n;
}

void MemoryBox::ensureRoom(qsizetype extra) const
{
    // Text that fills the box exactly still fits.
    if (m_capacity > 0 && m_size + extra > m_capacity)
        throw EngineError(boxFullMessage());
}

QString MemoryBox::line(int i) const
{
    if (i < 0 || i >= m_lines.size())
        return QString();
    return m_lines.at(i);
}

void MemoryBox::append(const QString &text)
{
    const QStringList pieces = splitAppendedText(text);
    const qsizetype extra = charsOf(pieces);
    // Room is checked for all pieces together before the first is added, so a refused text leaves
    // neither lines nor a changed size behind.
    ensureRoom(extra);
    for (const QString &p : pieces) {
        // A line like the one before it shares its text: a crawl records every page twice (its
        // load and its visit), from two texts of the same address.
        m_lines.append(!m_lines.isEmpty() && m_lines.constLast() == p ? m_lines.constLast() : p);
        lineAdded(m_lines.constLast());
    }
    m_size += extra;
}

void MemoryBox::insert(int i, const QString &text)
{
    if (i < 0 || i > m_lines.size())
        i = int(m_lines.size());
    const QStringList pieces = splitAppendedText(text);
    const qsizetype extra = charsOf(pieces);
    ensureRoom(extra);
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        m_lines.insert(i + k, pieces[k]);
        lineAdded(pieces[k]);
    }
    m_size += extra;
}

void MemoryBox::remove(int i)
{
    if (i < 0 || i >= m_lines.size())
        return;
    // The text is held on to because the size and the hook need it after the line has left the
    // list.
    const QString old = m_lines.takeAt(i);
    m_size -= old.size() + 1;
    lineRemoved(old);
}

void MemoryBox::replace(int i, const QString &text)
{
    if (i < 0 || i >= m_lines.size())
        return;
    const QStringList pieces = splitAppendedText(text);
    // The old line and its break make room, so extra can be negative: ab in place of abcd gives 3
    // - 5 = -2.
    const qsizetype extra = charsOf(pieces) - (m_lines[i].size() + 1);
    ensureRoom(extra);
    lineRemoved(m_lines[i]);
    m_lines[i] = pieces.first();
    lineAdded(pieces.first());
    // The first piece took the old line's place; the others go in after it, in order.
    for (qsizetype k = 1; k < pieces.size(); ++k) {
        m_lines.insert(i + k, pieces[k]);
        lineAdded(pieces[k]);
    }
    m_size += extra;
}

void MemoryBox::clear()
{
    m_lines.clear();
    m_size = 0;
    allRemoved();
}

void MemoryBox::setLines(const QStringList &lines)
{
    // The total is checked before clear, so content that does not fit leaves the old lines in
    // place.
    const qsizetype total = charsOf(lines);
    if (m_capacity > 0 && total > m_capacity)
        throw EngineError(boxFullMessage());
    clear();
    m_lines = lines;
    m_size = total;
    for (const QString &l : m_lines)
        lineAdded(l);
}

bool IndexedBox::containsFolded(const QString &text) const
{
    return m_folded.contains(asciiFold(text));
}

void IndexedBox::lineAdded(const QString &line)
{
    // Counting keeps the entry as long as one such line remains: after ABC and abc the count is 2,
    // and removing either leaves 1, so the text is still found.
    ++m_folded[asciiFold(line)];
}

void IndexedBox::lineRemoved(const QString &line)
{
    auto it = m_folded.find(asciiFold(line));
    if (it != m_folded.end() && --it.value() == 0)
        m_folded.erase(it);
}

void IndexedBox::allRemoved()
{
    m_folded.clear();
}
