#include "JournaledBox.h"

#include "EngineError.h"
#include "JobJournal.h"

#include <QDataStream>
#include <QIODevice>

namespace {

enum Op : quint8 { Append = 1, Insert, Remove, Replace, Clear, SetLines };

void writeText(QDataStream &out, const QString &text)
{
    out << text.toUtf8();
}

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
    JobJournal *journal = *m_journal;
    if (!journal)
        return;
    QByteArray change;
    QDataStream out(&change, QIODevice::WriteOnly);
    out << m_id << op << qint32(index);
    if (text)
        writeText(out, *text);
    if (lines) {
        out << quint32(lines->size());
        for (const QString &l : *lines)
            writeText(out, l);
    }
    journal->append(JobJournal::BoxOperation, change);
}

void JournaledBox::append(const QString &text)
{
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
    if (in.status() != QDataStream::Ok || !in.atEnd())
        unreadable();
}
