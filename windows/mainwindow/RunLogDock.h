#pragma once

#include <QDockWidget>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class RunLog;

// The run log pane ("RunLogDock"): every line the run told (RunLog), each with its time, as
// gleanor-run prints them. Closed at first; "Tools" > "Run log" and the status bar's count open
// it. A double click (or Enter) on a line about a page asks for that page to be shown; "Save
// log…" asks for the log to be written.
class RunLogDock : public QDockWidget {
    Q_OBJECT
public:
    RunLogDock(RunLog &log, QWidget *parent = nullptr);

signals:
    void pageRequested(const QString &url);
    void saveRequested();

private:
    void append(int index);
    void activated(QListWidgetItem *item);

    RunLog &m_log;
    QListWidget *m_list;
    QPushButton *m_save;
};
