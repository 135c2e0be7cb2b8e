#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

// An append-only file of records, each framed by its length and a CRC-32, so a record cut short
// by a kill or a power cut is told from a whole one. Records are gathered in memory and written
// and synced together at sync(): what was synced survives any end of the process; what comes
// after the last synced record of a kind the reader asks for is dropped when the job is resumed.
class JobJournal {
public:
    enum RecordType : quint8 { BoxOperation = 1, Checkpoint = 2, Extra = 3 };

    ~JobJournal();

    // Makes the file anew (header only, synced). Throws EngineError naming the file.
    void create(const QString &path, quint64 generation);
    // Reads the file and hands every record up to and including the last Checkpoint record to
    // visit, in order (a payload's bytes last only for the call); cuts off what follows it and opens the file for appending there. A record
    // damaged before the end of the file, or a wrong header, throws EngineError naming the file.
    void resume(const QString &path, quint64 generation,
                const std::function<void(RecordType, const QByteArray &)> &visit);

    void append(RecordType type, const QByteArray &payload);
    // Writes what was appended and waits until the disk holds it. Throws EngineError.
    void sync();
    qint64 size() const { return m_written + m_pending.size(); }
    void close();

private:
    void openForAppend(qint64 at);

    QString m_path;
    int m_fd = -1;
    qint64 m_written = 0;
    QByteArray m_pending;
};
