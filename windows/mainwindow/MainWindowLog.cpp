// The run log: what a run told besides its boxes (RunLog), in a pane closed at first, counted in
// the status bar.
#include "MainWindow.h"

#include "Engine.h"
#include "FileDialogs.h"
#include "RunLog.h"
#include "RunLogDock.h"
#include "TextFile.h"

#include <QListWidget>
#include <QToolButton>

// Needs m_browser and the counter button from buildStatusBar to exist. The log is made before the
// dock, which takes a reference to it.
void MainWindow::buildRunLog()
{
    m_log = new RunLog(this);
    m_log->follow(m_browser);
    m_logDock = new RunLogDock(*m_log, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_logDock);
    m_logDock->hide();

    // Reads the total afresh each time, so one function serves both signals: after an added entry
    // it may show "1 warning" or "3 warnings", and after a clear, as at the start of a run, the
    // total of 0 hides the button.
    auto count = [this] {
        const int n = m_log->warnings();
        m_logCount->setText(n == 1 ? QStringLiteral("1 warning") : QStringLiteral("%1 warnings").arg(n));
        m_logCount->setVisible(n > 0);
    };
    connect(m_log, &RunLog::added, this, count);
    connect(m_log, &RunLog::cleared, this, count);
    connect(m_logCount, &QToolButton::clicked, this, &MainWindow::showRunLog);
    connect(m_logDock, &RunLogDock::pageRequested, this,
            [this](const QString &url) { guarded([&] { engine().VisitUrl(url); }); });
    connect(m_logDock, &RunLogDock::saveRequested, this, &MainWindow::saveRunLog);
}

void MainWindow::showRunLog()
{
    m_logDock->show();
    m_logDock->raise();
    // If no list is found by that name, the pane still opens, only without the focus.
    if (auto *list = m_logDock->findChild<QListWidget *>(QStringLiteral("RunLogList")))
        list->setFocus();
}

void MainWindow::saveRunLog()
{
    FileRequest request;
    request.dialogName = QStringLiteral("SaveRunLogDialog");
    request.caption = QStringLiteral("Save log");
    request.fileName = QStringLiteral("run-log.txt");
    request.filters = {QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")};
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = m_dialogs->getSaveFileName(this, request);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The text is taken here, after the dialog, so it includes entries added while it was open.
    guarded([&] { TextFile::writeAtomically(path, m_log->text().toUtf8()); });
}
