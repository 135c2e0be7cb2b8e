// "Changes since last run": every complete run of the window is remembered in a change store per
// script, and compared with the run before it.
#include "MainWindow.h"

#include "ChangeComparison.h"
#include "ChangeRecorder.h"
#include "ChangeStore.h"
#include "ChangesDialog.h"
#include "Engine.h"
#include "EngineError.h"
#include "JobFolder.h"
#include "RunConclusion.h"
#include "StartPages.h"
#include "TextEditBox.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace {

// Texts the window keeps for the diffs, compressed; a crawl past it still finds its changes.
constexpr qint64 kTextBudget = 64 * 1024 * 1024;

} // namespace

void MainWindow::createChangeRecorder()
{
    ChangeRecorder::Settings settings;
    settings.keepTexts = true;
    settings.textBudget = kTextBudget;
    m_changes = std::make_unique<ChangeRecorder>(*m_engine, settings);
}

QString MainWindow::changesFolder() const
{
    if (!m_changesFolder.isEmpty())
        return m_changesFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/changes");
}

// One store per script file; a script never saved is known by the addresses it names.
QString MainWindow::changesStorePath() const
{
    const QString script = m_currentScriptName.isEmpty()
                               ? QStringLiteral("unsaved:") + StartPages::key(m_scriptBox->lines(), {})
                               : QStringLiteral("file:") + m_currentScriptName;
    const QByteArray name = QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return QDir(changesFolder()).filePath(QString::fromLatin1(name) + QStringLiteral(".store"));
}

void MainWindow::beginChanges()
{
    // A resumed run goes on with the record its first part kept (MainWindowJob.cpp).
    if (!m_resumeChanges.isEmpty())
        guarded([this] { m_changes->resume(m_resumeChanges); });
    else
        m_changes->begin(StartPages::key(m_scriptBox->lines(), m_followBox->lines()));
}

void MainWindow::concludeChanges(bool complete)
{
    const RunRecord record = m_changes->end();
    if (!complete)
        return;  // a stopped or failed run counts as no run
    guarded([&] {
        const QString path = changesStorePath();
        if (!QDir().mkpath(changesFolder()))
            throw EngineError(QStringLiteral("Cannot create the folder \"%1\"").arg(changesFolder()));
        ChangeState state = ChangeStore::load(path);
        ChangeComparison::Settings settings;
        settings.now = QDateTime::currentSecsSinceEpoch();
        settings.checksum = &m_changes->checksum();
        settings.keepTexts = true;
        // The window discards its run's job after this: a kill in between resumes a run saved.
        RunConclusion::Steps steps;
        if (m_job)
            steps.keepNote = [this](const QByteArray &note) { m_job->addDurableExtra(note); };
        RunConclusion::conclude(path, state, record, settings, steps);
    });
}

void MainWindow::ChangesSinceLastRun1Click()
{
    guarded([this] {
        const ChangeState state = ChangeStore::load(changesStorePath(), ChangeStore::Texts::Skip);
        if (!m_changesDialog)
            m_changesDialog = new ChangesDialog(this);
        m_changesDialog->showReport(state.runs, state.lastReport);
        m_changesDialog->open();
    });
}
