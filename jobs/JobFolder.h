#pragma once

#include "Engine.h"
#include "JobJournal.h"
#include "JobBoxes.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A job folder: everything a run needs to go on after any end of the process (kill -9, the OOM
// killer, a power cut): the script it belongs to, the boxes, and the place in the script.
//
//   job             what the folder is: format, the script's SHA-256, the generation, the state
//   snapshot-N      the boxes (and the place and extra records) at some checkpoint, checksummed
//   journal-N       every box change and checkpoint since snapshot N, appended (JobJournal)
//   lock            held while a run uses the folder
//
// The engine calls checkpoint() just before each page it visits: the box changes since the last
// one and the place are written and synced first, so a kill loses at most the visit under way
// (and the pages loading ahead), which the resumed run makes again from the same boxes. When the
// journal has grown well past the snapshot, the boxes are written into snapshot N+1 and a new
// journal begins; `job` names the generation in use and is replaced last, so a kill during that
// leaves the old pair in force.
class JobFolder {
public:
    enum class State { Fresh, Resumable, Finished };

    // Opens DIR for a run of the script whose file holds scriptBytes: makes it when missing,
    // and with restart empties a job folder (files of its own only) to begin afresh. Throws
    // EngineError naming the folder and what is wrong: in use by another run, not a job folder,
    // written for another script or by another version of this program, or damaged; nothing in
    // the folder is changed then. AnyScript takes the job of whatever script it holds (the
    // window, whose script box comes back from the job).
    enum class Script { Given, Any };
    JobFolder(const QString &dir, const QByteArray &scriptBytes, bool restart, Script script = Script::Given);
    ~JobFolder();

    State state() const { return m_state; }
    QString dir() const { return m_dir; }

    // Fresh: the boxes as they stand are the run's start. Resumable: the boxes are set to what
    // they held at the last checkpoint; returns that place (empty when the run never reached a
    // visit: it starts from the top) and hands the extra records on, oldest first. From then on
    // the boxes' changes go into this folder's journal, until it is destroyed.
    QByteArray begin(JobBoxes &boxes, const std::function<void(const QByteArray &)> &extra = {});
    // Removes what the folder holds of the job (an ended run of the window).
    void discard();

    // An extra record (what a run keeps besides the boxes: the change watch's page records)
    // made durable with the next checkpoint.
    void addExtra(const QByteArray &record);
    // The same, on the disk before it returns: a step that must hold whenever the process ends
    // after it. Throws EngineError.
    void addDurableExtra(const QByteArray &record);
    // Makes the boxes' changes and the place durable. Throws EngineError.
    void checkpoint(const QByteArray &position);
    // The run ended (completed, or ended by an error): a later start with this folder does
    // nothing. Not called for a run stopped by a signal, which goes on when started again.
    void finish();

    // When the journal is compacted: grown past this many bytes and twice the last snapshot.
    static qint64 compactionThreshold();

private:
    void writeHeader(quint64 generation, bool finished);
    void writeSnapshot(quint64 generation, const QByteArray &position);
    QByteArray readSnapshot(quint64 generation, const std::function<void(const QByteArray &)> &extra);
    void compact(const QByteArray &position);
    QString file(const QString &name) const;
    [[noreturn]] void refuse(const QString &what) const;

    QString m_dir;
    QByteArray m_scriptHash;
    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Fresh;
    quint64 m_generation = 0;
    qint64 m_snapshotBytes = 0;
    JobBoxes *m_jobBoxes = nullptr;
    std::vector<Box *> m_boxes;  // the kept boxes, in the order of their ids
    QList<QByteArray> m_extras;  // every extra record of the run, for the next snapshot
    JobJournal m_journal;
};
