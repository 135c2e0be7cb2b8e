/*
 * Passes each change on to the real box and then records it, so that replay() can make the same
 * change again on a later start. The changing methods share journal(), which encodes the change;
 * boxOf() and replay() read that encoding back, so the two sides must stay in step.
 */
#include "JournaledBox.h"

#include "EngineError.h"
#include "JobJournal.h"
#include "StreamBytes.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// The numbers are stored in journals, so existing ones must keep their meaning.
enum Op : quint8 { Append = 1, Insert, Remove, Replace, Clear, SetLines };

QString readText(QDataStream &in)
{
    QByteArray utf8;
    in >> utf8;
    return QString::fromUtf8(utf8);
}

[[noreturn]] void unreadable()
{
    throw EngineError(QStringLiteral("a box change in the job journal is unreadable"));
}

} // namespace

JournaledBox::JournaledBox(Box &inner, quint8 id, JobJournal *const *journal)
    : m_inner(inner), m_id(id), m_journal(journal)
{
}

void JournaledBox::journal(quint8 op, int index, const QString *text, const QStringList *lines)
{
    // Looked up at each change, as the journal comes and goes while this wrapper lives; null means
    // nothing is recorded.
    JobJournal *journal = *m_journal;
    if (!journal)
        return;
    // Written as QDataStream writes these fields, which replay() reads.
    m_change.resize(0);  // keeps its room: a crawl journals several changes a page
    StreamBytes::appendNumber(m_change, m_id);
    StreamBytes::appendNumber(m_change, op);
    StreamBytes::appendNumber(m_change, qint32(index));
    if (text)
        StreamBytes::appendBytes(m_change, text->toUtf8());
    if (lines) {
        StreamBytes::appendNumber(m_change, quint32(lines->size()));
        for (const QString &l : *lines)
            StreamBytes::appendBytes(m_change, l.toUtf8());
    }
    journal->append(JobJournal::BoxOperation, m_change);
}

void JournaledBox::append(const QString &text)
{
    // The box changes first, here and in the methods below, so a change that throws is not
    // journaled.
    m_inner.append(text);
    journal(Append, 0, &text);
}

void JournaledBox::insert(int i, const QString &text)
{
    m_inner.insert(i, text);
    journal(Insert, i, &text);
}

void JournaledBox::remove(int i)
{
    m_inner.remove(i);
    journal(Remove, i, nullptr);
}

void JournaledBox::replace(int i, const QString &text)
{
    m_inner.replace(i, text);
    journal(Replace, i, &text);
}

void JournaledBox::clear()
{
    m_inner.clear();
    journal(Clear, 0, nullptr);
}

void JournaledBox::setLines(const QStringList &lines)
{
    m_inner.setLines(lines);
    journal(SetLines, 0, nullptr, &lines);
}

quint8 JournaledBox::boxOf(const QByteArray &change)
{
    if (change.isEmpty())
        unreadable();
    return quint8(change[0]);
}

void JournaledBox::replay(const QByteArray &change, Box &box)
{
    // An insert of "ab" at 2 in box 3 arrives as id 3, op 2, index 2, length 2 and the two
    // letters, 12 bytes in all.
    QDataStream in(change);
    quint8 id = 0, op = 0;
    qint32 index = 0;
    in >> id >> op >> index;
    if (in.status() != QDataStream::Ok)
        unreadable();
    switch (op) {
    case Append: box.append(readText(in)); break;
    case Insert: box.insert(index, readText(in)); break;
    case Remove: box.remove(index); break;
    case Replace: box.replace(index, readText(in)); break;
    case Clear: box.clear(); break;
    case SetLines: {
        quint32 n = 0;
        in >> n;
        QStringList lines;
        for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k)
            lines.append(readText(in));
        box.setLines(lines);
        break;
    }
    default: unreadable();
    }
    // A text cut short shows in the status, surplus bytes in atEnd().
    if (in.status() != QDataStream::Ok || !in.atEnd())
        unreadable();
}
