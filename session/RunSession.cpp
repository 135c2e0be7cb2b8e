/*
 * Carries a run from its job folder and change store through the engine to the report and the
 * release of the job. restore() takes the kept position, change record and browser learning out of
 * the job; begin() hands the record and the learning on and connects the sinks that write new
 * ones; run() uses up the position. Afterwards conclude() takes the recorder away and endJob()
 * disconnects the sinks before it lets the job go. begin(), run() and completed() need the engine
 * that makeEngine() made.
 */
#include "RunSession.h"

#include "ChangeRecorder.h"
#include "ChangeStore.h"
#include "EngineError.h"
#include "JobBoxes.h"
#include "JobFolder.h"
#include "RunConclusion.h"
#include "RunPosition.h"
#include "StartPages.h"
#include "StoreLock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

// Members are destroyed in reverse order, so the recorder and the state go before the lock.
struct RunSession::Watch {
    WatchPlan plan;
    std::unique_ptr<StoreLock> lock;
    ChangeState state;
    std::unique_ptr<ChangeRecorder> recorder;  // the run's, from begin to conclude
};

namespace {
// Records of the browser's learning share the job's extra records with the change record's steps,
// whose first byte is their kind (1 to 4): this byte marks the browser's.
constexpr char kLearningTag = char(0xB1);
} // namespace

RunSession::RunSession(const EngineBoxes &boxes) : m_boxes(boxes), m_jobBoxes(std::make_unique<JobBoxes>(boxes)) {}

RunSession::~RunSession()
{
    // What watches the engine goes before it, and the engine before the boxes it refers to.
    m_watch.reset();
    m_job.reset();
    m_engine.reset();
}

void RunSession::openJob(const JobPlan &plan)
{
    // The old job goes first, so its lock is not in the way when the same folder is opened again.
    // If the constructor throws, no job is held.
    m_job.reset();
    m_restored = false;
    m_job = std::make_unique<JobFolder>(plan.dir, plan.scriptBytes, plan.restart,
                                        plan.anyScript ? JobFolder::Script::Any : JobFolder::Script::Given);
}

bool RunSession::jobFinished() const
{
    return m_job && m_job->state() == JobFolder::State::Finished;
}

bool RunSession::jobResumable() const
{
    return m_job && m_job->state() == JobFolder::State::Resumable;
}

QString RunSession::jobDir() const
{
    return m_job ? m_job->dir() : QString();
}

void RunSession::openStore(const WatchPlan &plan)
{
    closeStore();
    const QString &path = plan.storePath;
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath() also succeeds when the folder is already there, so only a real failure throws.
    if (plan.makeFolder && !QDir().mkpath(folder))
        throw EngineError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
    if (!QFileInfo(folder).isDir())
        throw EngineError(QStringLiteral("The folder of the change store \"%1\" does not exist").arg(path));
    // Filled as a local and moved in last: when the lock or the load throws, it is dropped again
    // and watching() stays false.
    auto watch = std::make_unique<Watch>();
    watch->plan = plan;
    // Locked before it is read, so no other run that takes the lock can change the store between
    // this load and the save.
    watch->lock = std::make_unique<StoreLock>(path, QStringLiteral("change store"));
    watch->state = ChangeStore::load(path);
    m_watch = std::move(watch);
}

void RunSession::closeStore()
{
    m_watch.reset();
}

Engine &RunSession::makeEngine(AddressBox &address, Browser &browser, bool alwaysKeepable)
{
    // The choice between journaled and plain boxes is fixed here. A job opened later is only kept
    // up to date if alwaysKeepable was given, since changes to plain boxes reach no journal.
    m_engine = std::make_unique<Engine>(alwaysKeepable || m_job ? m_jobBoxes->engineBoxes() : m_boxes, address,
                                        browser);
    return *m_engine;
}

bool RunSession::restore()
{
    m_position.clear();
    m_keptRecord.clear();
    m_keptLearning.clear();
    m_restored = false;
    if (!m_job)
        return false;
    // Asked before the job begins, so the answer tells how the folder was found.
    const bool resumable = jobResumable();
    // The job hands back its extra records one by one. Those that start with the tag go to the
    // learning without that byte, the others to the change record unchanged, both in the order
    // they arrive.
    m_position = m_job->begin(*m_jobBoxes, [this](const QByteArray &entry) {
        if (entry.startsWith(kLearningTag))
            m_keptLearning.append(entry.mid(1));
        else
            m_keptRecord.append(entry);
    });
    m_restored = true;
    return resumable;
}

QString RunSession::resumedStartKey() const
{
    if (m_keptRecord.isEmpty())
        return QString();
    // The first kept entry, applied to an empty record, is enough to give the start key.
    RunRecord start;
    start.apply(m_keptRecord.first());
    return start.startKey;
}

void RunSession::begin()
{
    // A caller may leave out restore(); the flag keeps a job already restored from being begun
    // twice.
    if (m_job && !m_restored)
        restore();
    // The change record is kept in the job beside the boxes: it must be the same kind of run.
    if (!m_position.isEmpty() && m_keptRecord.isEmpty() == watching())
        throw EngineError(QStringLiteral("The job folder \"%1\" holds a run begun %2 --changes: give the options it "
                                         "was begun with, or --restart")
                              .arg(jobDir(), watching() ? QStringLiteral("without") : QStringLiteral("with")));
    // The functions below capture this bare pointer while the session stays the owner, so they
    // must be cleared before the job is destroyed.
    JobFolder *job = m_job.get();
    // Without a job an empty function is set, which also removes one left by an earlier run on
    // this engine.
    m_engine->setVisitCheckpoint(job ? std::function<void(const QByteArray &)>(
                                           [job](const QByteArray &position) { job->checkpoint(position); })
                                     : std::function<void(const QByteArray &)>());
    // What the browser learned goes on from where the job was, and is kept with the boxes.
    Browser &browser = m_engine->browser();
    if (!m_keptLearning.isEmpty())
        browser.resumeLearning(std::exchange(m_keptLearning, {}));
    // Set after the learning is handed back, so nothing the browser reports while taking it up is
    // added to the job a second time.
    if (job)
        browser.setLearningSink([job](const QByteArray &record) { job->addExtra(kLearningTag + record); });
    if (!m_watch)
        return;
    ChangeRecorder::Settings settings;
    settings.ignorePatterns = m_watch->plan.ignorePatterns;
    settings.keepTexts = m_watch->plan.keepTexts;
    settings.textBudget = m_watch->plan.textBudget;
    m_watch->recorder = std::make_unique<ChangeRecorder>(*m_engine, settings);
    ChangeRecorder &recorder = *m_watch->recorder;
    if (!m_keptRecord.isEmpty())
        recorder.resume(m_keptRecord);
    // The order matters: resumed entries are in the job already, so the sink comes after resume(),
    // but a fresh record's first entry holds the start key and must reach the job, so the sink
    // comes before begin().
    if (job)
        recorder.setEntrySink([job](const QByteArray &entry) { job->addExtra(entry); });
    if (m_keptRecord.isEmpty())
        recorder.begin(StartPages::key(m_boxes.script.lines(), m_boxes.follow.lines()));
}

void RunSession::run()
{
    // Taken out before it is used, so the next run() starts from the top even when decoding or
    // resuming throws.
    const QByteArray at = std::exchange(m_position, QByteArray());
    if (at.isEmpty()) {
        m_engine->Start();
        return;
    }
    RunPosition position;
    try {
        position = RunPosition::decode(at);
    } catch (const EngineError &e) {
        throw EngineError(QStringLiteral("The job folder \"%1\" is damaged: %2").arg(jobDir(), e.message()));
    }
    m_engine->Resume(position);
}

bool RunSession::completed(bool ok) const
{
    return ok && !m_engine->StopRequested && !m_engine->shuttingDown();
}

std::optional<ChangeReport> RunSession::conclude(bool complete,
                                                 const std::function<void(const ChangeReport &)> &reportFiles)
{
    if (!m_watch || !m_watch->recorder)
        return std::nullopt;  // nothing watched, or the run never began
    // Moving the recorder out makes a second conclude() return nothing. The local keeps it alive
    // to the end of this method, which the checksum pointer in the settings below needs.
    const std::unique_ptr<ChangeRecorder> recorder = std::move(m_watch->recorder);
    const RunRecord record = recorder->end();
    // The recorder has been ended by now in either case; an incomplete run's record is simply
    // dropped.
    if (!complete)
        return std::nullopt;
    ChangeComparison::Settings settings;
    settings.now = QDateTime::currentSecsSinceEpoch();
    settings.checksum = &recorder->checksum();
    settings.keepTexts = recorder->keepsTexts();
    RunConclusion::Steps steps;
    // The note goes into the job, so conclude() has to come before endJob(). Without a job the
    // step stays empty.
    if (JobFolder *job = m_job.get())
        steps.keepNote = [job](const QByteArray &note) { job->addDurableExtra(note); };
    steps.beforeSave = reportFiles;
    return RunConclusion::conclude(m_watch->plan.storePath, m_watch->state, record, settings, steps);
}

void RunSession::endJob(JobEnd end)
{
    // Disconnected first, because a visit or a learned record reported later would otherwise call
    // into a job that is gone.
    if (m_engine) {
        m_engine->setVisitCheckpoint({});
        m_engine->browser().setLearningSink({});
    }
    if (m_watch && m_watch->recorder)
        m_watch->recorder->setEntrySink({});
    m_position.clear();
    m_keptRecord.clear();
    m_keptLearning.clear();
    m_restored = false;
    if (!m_job)
        return;
    // Moved to a local, so the session holds no job even when finish() or discard() throws. With
    // Keep neither is called and the folder is only let go.
    std::unique_ptr<JobFolder> job = std::move(m_job);
    if (end == JobEnd::Finish)
        job->finish();
    else if (end == JobEnd::Remove)
        job->discard();
}

RunSession::Remembered RunSession::remembered(const QString &storePath)
{
    // Kept texts are skipped, since only the run count and the last report are wanted.
    const ChangeState state = ChangeStore::load(storePath, ChangeStore::Texts::Skip);
    return Remembered{int(state.runs), state.lastReport};
}
