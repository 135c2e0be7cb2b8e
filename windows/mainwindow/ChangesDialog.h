#pragma once

#include "ChangeReport.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

// "Tools" > "Changes since last run": the report of the window's last two complete runs of a
// script, as the change store kept it. A table of the new, changed and gone pages; the text
// diff of the changed page selected below it.
class ChangesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangesDialog(QWidget *parent = nullptr);

    // runs: the complete runs the store has seen (0: none yet); report: what the last one found.
    void showReport(quint32 runs, const ChangeReport &report);

private:
    void showSelected();

    QLabel *m_summary;
    QTableWidget *m_table;
    QPlainTextEdit *m_diff;
    ChangeReport m_report;
};
