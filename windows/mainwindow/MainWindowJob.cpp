// The window's run kept in a job folder in the user's data folder while it lasts, so that a run
// the program did not live to end (killed, crashed, power lost, closed during the run) can be
// resumed at the next start. A run that ends, by its end, an error or Stop, leaves nothing.
#include "MainWindow.h"

#include "ChangeRecorder.h"
#include "Engine.h"
#include "EngineError.h"
#include "JobBoxes.h"
#include "JobFolder.h"
#include "MessagePresenter.h"
#include "RunPosition.h"
#include "RunStatus.h"
#include "TextEditBox.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <utility>

QString MainWindow::runFolder() const
{
    if (!m_runFolder.isEmpty())
        return m_runFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/run");
}

bool MainWindow::offerToResume()
{
    if (!QFile::exists(QDir(runFolder()).filePath(QStringLiteral("job"))))
        return false;
    std::unique_ptr<JobFolder> job;
    try {
        job = std::make_unique<JobFolder>(runFolder(), QByteArray(), false, JobFolder::Script::Any);
    } catch (const EngineError &e) {
        // In use by another Gleanor, or damaged: nothing to offer; say why on the terminal.
        std::fprintf(stderr, "gleanor: %s\n", e.message().toLocal8Bit().constData());
        return false;
    }
    if (job->state() != JobFolder::State::Resumable) {
        job->discard();
        return false;
    }
    const bool resume = m_messages->ask(
        this, caption(),
        QStringLiteral("The last crawl did not end: Gleanor was closed or stopped working during it.\n\n"
                       "Resume it? Its script and boxes come back, and Start goes on where it was.\n"
                       "No removes what was kept of it."));
    if (!resume) {
        job->discard();
        return false;
    }
    return guarded([&] {
        try {
            m_resumeChanges.clear();
            m_resumeAt = job->begin(*m_jobBoxes, [this](const QByteArray &entry) { m_resumeChanges.append(entry); });
        } catch (...) {
            job->discard();
            throw;
        }
        m_job = std::move(job);
        m_status->runResumable();
    });
}

void MainWindow::beginJob()
{
    if (!m_job) {
        // A run that cannot be kept (another Gleanor keeps its run there, the disk refuses) still
        // runs; it only cannot be resumed.
        try {
            m_job = std::make_unique<JobFolder>(runFolder(), m_scriptBox->lines().join(u'\n').toUtf8(), true);
            m_resumeAt = m_job->begin(*m_jobBoxes);
        } catch (const EngineError &e) {
            m_job.reset();
            std::fprintf(stderr, "gleanor: this run cannot be resumed: %s\n", e.message().toLocal8Bit().constData());
            return;
        }
    }
    m_engine->setVisitCheckpoint([this](const QByteArray &position) { m_job->checkpoint(position); });
    // The run's record for "Changes since last run" is kept with it.
    JobFolder *job = m_job.get();
    m_changes->setEntrySink([job](const QByteArray &entry) { job->addExtra(entry); });
}

void MainWindow::runOrResume()
{
    const QByteArray at = std::exchange(m_resumeAt, QByteArray());
    if (at.isEmpty())
        m_engine->Start();
    else
        m_engine->Resume(RunPosition::decode(at));
}

void MainWindow::endJob()
{
    m_engine->setVisitCheckpoint({});
    m_changes->setEntrySink({});
    m_resumeChanges.clear();
    m_resumeAt.clear();
    if (!m_job)
        return;
    // Closed during the run: the run did not end, and is offered at the next start.
    if (!m_engine->shuttingDown())
        m_job->discard();
    m_job.reset();
}
