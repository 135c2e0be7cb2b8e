#pragma once

#include "ChangeRecorder.h"
#include "ChangeStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class Engine;
class JobFolder;
struct RunBoxes;
struct RunOptions;

// --changes STORE over one headless run: the store is locked (STORE.lock, an advisory lock that
// ends with the process, however it ends) and read before the browser starts,
// every page the run reads is recorded, and a complete run is compared with the store, reported
// (a summary line on stderr; changes.tsv, and with --changes-diff the diffs and changes.html, in
// --out) and saved as its new state. A run that did not complete counts as no run.
class ChangesRun {
public:
    // Throws EngineError with the message for the user when the store cannot be used.
    explicit ChangesRun(const RunOptions &options);
    ~ChangesRun();

    // Records from now on the run of the engine, whose start pages the boxes hold now. With a
    // job folder the record's steps are kept there too; resumed: the steps it kept.
    void begin(Engine &engine, RunBoxes &boxes, JobFolder *job = nullptr, const QList<QByteArray> &resumed = {});
    // The run is over; complete: it ended neither by a stop nor by an error. Returns true when the
    // report lists a change. Throws EngineError when the store or the report cannot be written.
    // With a job, called before the job is marked finished: a finished job's store is saved.
    bool finish(bool complete);

private:
    const RunOptions &m_options;
    int m_lock = -1;  // STORE.lock, locked while the run lasts
    ChangeState m_state;
    std::unique_ptr<ChangeRecorder> m_recorder;
    JobFolder *m_job = nullptr;  // keeps the record, and the note of the store's save
};
