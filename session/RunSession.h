#pragma once

#include "ChangeReport.h"
#include "Engine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class AddressBox;
class Browser;
class ChangeRecorder;
class JobBoxes;
class JobFolder;
class StoreLock;

// How a run is set up and ended, the one way for gleanor-run and the window alike: the engine
// over boxes a job folder can keep, the job folder and the change store opened and locked
// before any page loads, the run begun afresh or taken up where a job left it, each visit a
// checkpoint and each page read a step of the change record, and at the end the completed-run
// test, the comparison with the store, the report and the save, in the order that keeps a
// killed run's record whole. The programs only present what it decides.
//
// The steps, in order: openStore and openJob (either or both, or neither), makeEngine, then per
// run restore, begin, run, conclude and endJob. Every step that can fail throws EngineError with
// the message for the user; nothing is held by a step that failed.
class RunSession {
public:
    explicit RunSession(const EngineBoxes &boxes);
    ~RunSession();
    RunSession(const RunSession &) = delete;
    RunSession &operator=(const RunSession &) = delete;

    // --- before any page loads ---------------------------------------------------------------
    struct JobPlan {
        QString dir;
        QByteArray scriptBytes;  // what the job is known by: the script file's bytes
        bool restart = false;    // a job the folder holds is dropped and begun afresh
        bool anyScript = false;  // the job of whatever script it holds (the window's resume)
    };
    // Opens and locks the job folder: refused when in use by another run, of another script,
    // damaged or not a job folder.
    void openJob(const JobPlan &plan);
    bool hasJob() const { return m_job != nullptr; }
    bool jobFinished() const;
    bool jobResumable() const;
    QString jobDir() const;

    struct WatchPlan {
        QString storePath;
        QStringList ignorePatterns;
        bool keepTexts = false;
        qint64 textBudget = 0;      // kept texts stop at this many compressed bytes; 0: no limit
        bool makeFolder = false;    // the store's folder is made when missing (the window's)
    };
    // Locks and reads the change store (a missing one is an empty store: the first run makes
    // it). Refused when locked by another run or damaged.
    void openStore(const WatchPlan &plan);
    bool watching() const { return m_watch != nullptr; }
    void closeStore();

    // The engine over the boxes, through journaled ones where a job may keep them: always when
    // alwaysKeepable (the window, whose runs are kept), else only when a job is open now.
    Engine &makeEngine(AddressBox &address, Browser &browser, bool alwaysKeepable = false);
    Engine &engine() const { return *m_engine; }

    // --- a run ---------------------------------------------------------------------------------
    // The job's boxes brought back when it is resumable (then true: the run goes on where it
    // was). The boxes' changes go into the job from now on.
    bool restore();
    // The start pages of the record a resumed job kept (StartPages::key); empty when none.
    QString resumedStartKey() const;
    // Each visit from now on is a checkpoint of the job, and each page read a step of the
    // change record, which starts from the pages the boxes name now or goes on with the one the
    // job kept; what the browser learns is kept too, and what it had learned is handed back.
    void begin();
    // Start, or Resume from the job's place. Throws what the engine throws.
    void run();
    // A run that returned normally (ok) went through to its end unless stopped or shut down.
    bool completed(bool ok) const;
    // The run is over. A complete one's record is compared with the store and saved as its new
    // state, the report handed to reportFiles first (a store saved without its report would hide
    // these changes next time). Returns the report; none when nothing was watched or the run was
    // not complete (it counts as no run: the store stays as it was).
    std::optional<ChangeReport> conclude(bool complete,
                                         const std::function<void(const ChangeReport &)> &reportFiles = {});
    // The job let go. finished: a later start with its folder does nothing (gleanor-run's ended
    // run; after conclude, so a finished job always has its store saved); remove: what the folder
    // holds of it is removed (the window's ended run); neither: it stays to be resumed.
    enum class JobEnd { Keep, Finish, Remove };
    void endJob(JobEnd end);

    // The report of the last complete run a store remembers, with the number of runs and when
    // the last one ended; a missing store has none.
    struct Remembered {
        int runs = 0;
        ChangeReport lastReport;
    };
    static Remembered remembered(const QString &storePath);

private:
    struct Watch;

    JobBoxes &jobBoxes() const { return *m_jobBoxes; }

    const EngineBoxes m_boxes;
    std::unique_ptr<JobBoxes> m_jobBoxes;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<JobFolder> m_job;
    std::unique_ptr<Watch> m_watch;
    QByteArray m_position;           // where run() resumes; empty: from the top
    QList<QByteArray> m_keptRecord;  // the change record a resumed job kept
    QList<QByteArray> m_keptLearning;  // what the browser had learned (Browser::resumeLearning)
    bool m_restored = false;
};
