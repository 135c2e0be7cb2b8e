/*
 * Carries the change store through one run: the constructor locks and loads it, begin attaches a
 * recorder to the engine, and finish compares the record with the loaded state, reports and saves.
 * The lock is taken before the load and held until the destructor, so another run that honours it
 * cannot change the store in between. A finish without a begin reports no change.
 */
#include "ChangesRun.h"

#include "JobFolder.h"

#include "ChangeReportFiles.h"
#include "Engine.h"
#include "EngineError.h"
#include "RunBoxes.h"
#include "RunConclusion.h"
#include "RunOptions.h"
#include "StartPages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void printLine(const QString &text)
{
    std::fprintf(stderr, "changes: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

ChangesRun::ChangesRun(const RunOptions &options) : m_options(options)
{
    const QString &path = options.changesStore;
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        throw EngineError(QStringLiteral("The folder of the change store \"%1\" does not exist").arg(path));

    // flock, not a lock file that must be cleaned up: the kernel lets go of it when the process
    // ends, killed or not, and taking it costs no write to the disk.
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    // O_CLOEXEC keeps the descriptor out of programs started from this process; one that inherited
    // it could hold the lock after this process has ended.
    m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_lock < 0)
        throw EngineError(QStringLiteral("Cannot lock the change store \"%1\": %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting for the
    // other run.
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since pread and close may overwrite errno.
        const int error = errno;
        char pid[32] = {};
        const ssize_t n = ::pread(m_lock, pid, sizeof pid - 1, 0);
        ::close(m_lock);
        m_lock = -1;
        if (error == EWOULDBLOCK)
            throw EngineError(QStringLiteral("The change store \"%1\" is in use by another run (process %2)")
                                  .arg(path, QString::fromLatin1(pid, n > 0 ? int(n) : 0).trimmed()));
        throw EngineError(QStringLiteral("Cannot lock the change store \"%1\": %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    // The process's number, for the message of a run refused meanwhile; nothing depends on it.
    const QByteArray self = QByteArray::number(qint64(::getpid())) + '\n';
    // Emptied before writing, or a shorter number would leave old digits behind: 523 written over
    // 41807 would leave a 7 on a second line.
    if (::ftruncate(m_lock, 0) == 0)
        (void)!::pwrite(m_lock, self.constData(), size_t(self.size()), 0);
    // The destructor does not run for a constructor that throws, so the descriptor, and the lock
    // with it, is let go here.
    try {
        m_state = ChangeStore::load(path);
    } catch (...) {
        ::close(m_lock);
        throw;
    }
}

ChangesRun::~ChangesRun()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

void ChangesRun::begin(Engine &engine, RunBoxes &boxes, JobFolder *job, const QList<QByteArray> &resumed)
{
    ChangeRecorder::Settings settings;
    settings.ignorePatterns = m_options.changesIgnore;
    settings.keepTexts = m_options.changesDiff;
    m_recorder = std::make_unique<ChangeRecorder>(engine, settings);
    if (!resumed.isEmpty())
        m_recorder->resume(resumed);
    // The sink is set after resume, so steps taken from the job are not written to it again, and
    // before begin, so the first steps of a fresh run can reach it.
    m_job = job;
    if (job)
        m_recorder->setEntrySink([job](const QByteArray &entry) { job->addExtra(entry); });
    if (resumed.isEmpty())
        m_recorder->begin(StartPages::key(boxes.script.lines(), boxes.follow.lines()));
}

bool ChangesRun::finish(bool complete)
{
    if (!m_recorder)
        return false;  // the run never began
    // The recorder is ended for an incomplete run as well; its record is then dropped.
    const RunRecord record = m_recorder->end();
    if (!complete) {
        printLine(QStringLiteral("the run did not complete, so it counts as no run: the store is left as it was"));
        return false;
    }
    ChangeComparison::Settings settings;
    settings.now = QDateTime::currentSecsSinceEpoch();
    settings.checksum = &m_recorder->checksum();
    settings.keepTexts = m_recorder->keepsTexts();
    RunConclusion::Steps steps;
    if (m_job)
        steps.keepNote = [this](const QByteArray &note) { m_job->addDurableExtra(note); };
    // The report first: a store saved without its report would hide these changes next time.
    steps.beforeSave = [this](const ChangeReport &report) {
        if (!m_options.outDir.isEmpty())
            ChangeReportFiles::write(m_options.outDir, report, m_options.changesDiff);
    };
    const ChangeReport report = RunConclusion::conclude(m_options.changesStore, m_state, record, settings, steps);
    printLine(report.summary());
    if (m_options.outDir.isEmpty())
        for (const ChangeEntry &e : report.entries)
            printLine(QStringLiteral("%1 %2%3").arg(ChangeReport::kindName(e.kind), e.address,
                                                    e.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.detail)));
    return report.anyChange();
}
