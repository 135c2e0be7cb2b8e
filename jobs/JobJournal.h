#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// An append-only file of records, each framed by its length and a CRC-32, so a record cut short
// or spoilt by a kill or a power cut is told from a whole one. Records are gathered in memory
// and written together at sync(), which hands them to the system at once: from then on they
// outlive the process, whatever ends it (kill -9, the OOM killer, a crash). A thread of the
// journal's own has the disk take what was written, again and again behind the run (at least
// every 20 ms), so against a power cut too only the last moments are at stake; the run never
// waits for the disk but at close(). A reader takes the records up to the first that is not whole: a power cut may
// leave later blocks on the disk and not earlier ones.
class JobJournal {
public:
    enum RecordType : quint8 { BoxOperation = 1, Checkpoint = 2, Extra = 3 };

    ~JobJournal();

    // Makes the file anew (header only, synced). Throws EngineError naming the file.
    void create(const QString &path, quint64 generation);
    // Reads the file and hands every record up to and including the last Checkpoint record
    // before the first record that is not whole to visit, in order (a payload's bytes last only
    // for the call); cuts off what follows it and opens the file for appending there. Returns the
    // bytes cut off. A wrong header throws EngineError naming the file.
    qint64 resume(const QString &path, quint64 generation,
                const std::function<void(RecordType, const QByteArray &)> &visit);

    void append(RecordType type, const QByteArray &payload);
    // Writes what was appended and has the disk take it (see above). Throws EngineError, also
    // when the disk refused what an earlier call wrote.
    void sync();
    // Waits until what sync() wrote is on the disk. Throws EngineError when it could not be.
    void waitUntilDurable();
    qint64 size() const { return m_written + m_pending.size(); }
    void close();

private:
    void openForAppend(qint64 at);
    void syncLoop();

    void throwSyncError();

    // The disk's side: one thread syncing up to what was written, while anything is left.
    std::thread m_syncer;
    std::mutex m_mutex;
    std::condition_variable m_work;     // the syncer waits here
    std::condition_variable m_durable;  // waitUntilDurable waits here
    qint64 m_toSync = 0;   // bytes written to the file so far
    qint64 m_synced = 0;   // bytes the disk holds
    bool m_quit = false;
    bool m_urgent = false; // someone waits for the disk: no pause before the next sync
    bool m_syncerIdle = false;  // the syncer waits for something written
    int m_syncError = 0;   // errno of the last failed sync

    QString m_path;
    int m_fd = -1;
    qint64 m_written = 0;
    QByteArray m_pending;
};
