// A run of the window through the run session: kept in a job folder in the user's data folder
// while it lasts, so that a run the program did not live to end (killed, crashed, power lost,
// closed during the run) can be resumed at the next start, and remembered in the change store of
// its script for "Changes since last run". A run that ends, by its end, an error or Stop, leaves
// no job behind.
#include "MainWindow.h"

#include "Engine.h"
#include "EngineError.h"
#include "MessagePresenter.h"
#include "RunLog.h"
#include "RunSession.h"
#include "RunStatus.h"
#include "StartPages.h"
#include "TextEditBox.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdio>

namespace {

// Texts the window keeps for the diffs, compressed; a crawl past it still finds its changes.
constexpr qint64 kTextBudget = 64 * 1024 * 1024;

} // namespace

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
    try {
        m_session->openJob({runFolder(), QByteArray(), false, true});
    } catch (const EngineError &e) {
        // In use by another Gleanor, or damaged: nothing to offer; say why on the terminal.
        std::fprintf(stderr, "gleanor: %s\n", e.message().toLocal8Bit().constData());
        return false;
    }
    if (!m_session->jobResumable()) {
        m_session->endJob(RunSession::JobEnd::Remove);
        return false;
    }
    const bool resume = m_messages->ask(
        this, caption(),
        QStringLiteral("The last crawl did not end: Gleanor was closed or stopped working during it.\n\n"
                       "Resume it? Its script and boxes come back, and Start goes on where it was.\n"
                       "No removes what was kept of it."));
    if (!resume) {
        m_session->endJob(RunSession::JobEnd::Remove);
        return false;
    }
    return guarded([&] {
        try {
            m_session->restore();
        } catch (...) {
            m_session->endJob(RunSession::JobEnd::Remove);
            throw;
        }
        m_status->runResumable();
    });
}

bool MainWindow::beginRun()
{
    m_log->clear();
    const bool resuming = m_session->hasJob();  // taken up at start-up (offerToResume)
    if (resuming)
        m_log->add(RunLog::Kind::Note, QStringLiteral("the last run goes on where it was (its history box holds %1 lines)")
                                          .arg(m_historyBox->count()));
    if (!resuming) {
        // A run that cannot be kept (another Gleanor keeps its run there, the disk refuses) still
        // runs; it only cannot be resumed.
        try {
            m_session->openJob({runFolder(), m_scriptBox->lines().join(u'\n').toUtf8(), true, false});
            m_session->restore();
        } catch (const EngineError &e) {
            m_session->endJob(RunSession::JobEnd::Remove);
            std::fprintf(stderr, "gleanor: this run cannot be resumed: %s\n", e.message().toLocal8Bit().constData());
        }
    }
    // The change store of the script being run, locked and read before any page loads: a store
    // another run holds, or a damaged one, refuses the run with gleanor-run's message.
    return guarded(
        [&] {
            const QString kept = m_session->resumedStartKey();
            const QString store =
                storePathFor(kept.isEmpty() ? StartPages::key(m_scriptBox->lines(), m_followBox->lines()) : kept);
            RunSession::WatchPlan watch;
            watch.storePath = store;
            watch.keepTexts = true;
            watch.textBudget = kTextBudget;
            watch.makeFolder = true;
            m_session->openStore(watch);
            m_session->begin();
            m_lastRunStore = store;
        },
        [&] {
            m_session->closeStore();
            // A run brought back at start-up stays on offer for the next Start.
            if (!resuming)
                m_session->endJob(RunSession::JobEnd::Remove);
            m_status->runFailed();
        });
}

void MainWindow::endRun(bool ok)
{
    // The report is the store's, which "Changes since last run" shows; a stopped or failed run
    // counts as no run.
    m_log->runEnded();
    guarded([&] {
        const bool complete = m_session->completed(ok);
        const std::optional<ChangeReport> report = m_session->conclude(complete);
        if (report)
            m_log->add(RunLog::Kind::Changes, QStringLiteral("changes: ") + report->summary());
        else if (!complete)
            m_log->add(RunLog::Kind::Changes, QStringLiteral("changes: the run did not complete, so it counts as "
                                                             "no run: the store is left as it was"));
    });
    m_session->closeStore();
    m_lastRunScript = m_scriptBox->lines();  // as the run left it: a change-watch line holds its checksum now
    // Closed during the run: the run did not end, and is offered at the next start.
    guarded([&] {
        m_session->endJob(engine().shuttingDown() ? RunSession::JobEnd::Keep : RunSession::JobEnd::Remove);
    });
}
