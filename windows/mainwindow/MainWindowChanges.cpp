// "Changes since last run": every complete run of the window is remembered in a change store of
// its script (RunSession, ScriptHistory), and compared with the run before it.
#include "MainWindow.h"

#include "ChangesDialog.h"
#include "RunSession.h"
#include "ScriptHistory.h"
#include "StartPages.h"
#include "TextEditBox.h"

#include <QDir>
#include <QStandardPaths>

QString MainWindow::changesFolder() const
{
    if (!m_changesFolder.isEmpty())
        return m_changesFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/changes");
}

QString MainWindow::storePathFor(const QString &startKey) const
{
    return QDir(changesFolder()).filePath(ScriptHistory::storeName(m_scriptBox->lines(), startKey));
}

QString MainWindow::changesStorePath() const
{
    // After a run the follow box holds what it found: the run's own store is the one to show.
    if (!m_lastRunStore.isEmpty() && m_scriptBox->lines() == m_lastRunScript)
        return m_lastRunStore;
    return storePathFor(StartPages::key(m_scriptBox->lines(), m_followBox->lines()));
}

void MainWindow::ChangesSinceLastRun1Click()
{
    guarded([this] {
        const RunSession::Remembered remembered = RunSession::remembered(changesStorePath());
        if (!m_changesDialog)
            m_changesDialog = new ChangesDialog(this);
        m_changesDialog->showReport(quint32(remembered.runs), remembered.lastReport);
        m_changesDialog->open();
    });
}
