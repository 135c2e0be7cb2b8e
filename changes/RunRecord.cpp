/*
 * Holds a run's pages in two tables, read and unreadable, and turns each step into bytes and back.
 * An entry is a kind byte followed by that kind's fields; apply reads the byte, then the fields in
 * the order they were written. Pages go through addRead and addUnreadable, so applying a page's
 * entry twice changes nothing.
 */
#include "RunRecord.h"

#include "EngineError.h"

#include <QDataStream>
#include <QIODevice>
#include <functional>

QString RunRecord::addressOf(const QString &url)
{
    const bool page = url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
                      || url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)
                      || url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (!page)
        return QString();
    // Addresses that differ only after the # are one page here.
    const qsizetype hash = url.indexOf(u'#');
    return hash < 0 ? url : url.left(hash);
}

void RunRecord::addRead(const QString &address, const Page &page)
{
    if (m_read.contains(address))
        return;
    m_read.insert(address, page);
    m_unreadable.remove(address);
}

void RunRecord::addUnreadable(const QString &address, const QString &reason)
{
    if (!m_read.contains(address) && !m_unreadable.contains(address))
        m_unreadable.insert(address, reason);
}

namespace {

// The number is the first byte of an entry, so changing one makes entries already kept unreadable
// or read as another kind.
enum Entry : quint8 { Start = 1, Read = 2, Unreadable = 3, Saved = 4 };

QByteArray entryBytes(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // apply sets the same version; the two must match, or the fields may be decoded differently.
    out.setVersion(QDataStream::Qt_6_0);
    write(out);
    return bytes;
}

} // namespace

QByteArray RunRecord::startEntry(const QString &startKey, qint64 started)
{
    return entryBytes([&](QDataStream &out) { out << quint8(Start) << startKey << started; });
}

QByteArray RunRecord::readEntry(const QString &address, const Page &page)
{
    return entryBytes([&](QDataStream &out) {
        out << quint8(Read) << address << page.checksum << page.readAt << page.text;
    });
}

QByteArray RunRecord::unreadableEntry(const QString &address, const QString &reason)
{
    return entryBytes([&](QDataStream &out) { out << quint8(Unreadable) << address << reason; });
}

QByteArray RunRecord::savedEntry(quint32 runs, qint64 savedAt)
{
    return entryBytes([&](QDataStream &out) { out << quint8(Saved) << runs << savedAt; });
}

void RunRecord::apply(const QByteArray &entry)
{
    QDataStream in(entry);
    in.setVersion(QDataStream::Qt_6_0);
    quint8 kind = 0;
    in >> kind;
    QString address;
    switch (kind) {
    case Start:
        in >> startKey >> started;
        break;
    case Read: {
        Page page;
        in >> address >> page.checksum >> page.readAt >> page.text;
        // A cut-off entry leaves later fields at their defaults, so the page enters the table only
        // when all of them were read.
        if (in.status() == QDataStream::Ok)
            addRead(address, page);
        break;
    }
    case Unreadable: {
        QString reason;
        in >> address >> reason;
        if (in.status() == QDataStream::Ok)
            addUnreadable(address, reason);
        break;
    }
    case Saved:
        in >> savedRuns >> savedAt;
        break;
    default:
        // An empty entry leaves kind at 0 and lands here too.
        in.setStatus(QDataStream::ReadCorruptData);
    }
    // Bytes left over after the last field count as damage as well.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        throw EngineError(QStringLiteral("a page record of the change watch is unreadable"));
}
