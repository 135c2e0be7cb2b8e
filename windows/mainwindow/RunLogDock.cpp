/*
 * Mirrors the run log in a list with a save button below it. The constructor copies the entries
 * already there and then follows the log's added and cleared signals, so rows and entries keep the
 * same order. Activating a row or pressing the button only emits a signal; showing the page and
 * writing the file are left to the receiver.
 */
#include "RunLogDock.h"

#include "RunLog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

RunLogDock::RunLogDock(RunLog &log, QWidget *parent)
    : QDockWidget(QStringLiteral("Run log"), parent), m_log(log), m_list(new QListWidget), m_save(new QPushButton)
{
    setObjectName(QStringLiteral("RunLogDock"));
    m_list->setObjectName(QStringLiteral("RunLogList"));
    m_list->setAccessibleName(QStringLiteral("Run log"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_save->setObjectName(QStringLiteral("SaveRunLog"));
    m_save->setText(QStringLiteral("Save log\u2026"));
    m_save->setToolTip(QStringLiteral("Write every line of the log, with its time, into a text file"));

    // The list and the button were created without a parent; the layouts and setWidget() hand them
    // to the dock, which deletes them.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(m_list, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_save);
    column->addLayout(row);
    setWidget(body);

    for (int i = 0; i < log.entries().size(); ++i)
        append(i);
    // The slot takes the last entry, so added has to come once per entry, after the entry is in
    // the log.
    connect(&log, &RunLog::added, this, [this] { append(int(m_log.entries().size()) - 1); });
    connect(&log, &RunLog::cleared, m_list, &QListWidget::clear);
    connect(m_list, &QListWidget::itemActivated, this, &RunLogDock::activated);
    connect(m_save, &QPushButton::clicked, this, &RunLogDock::saveRequested);
}

void RunLogDock::append(int index)
{
    const RunLog::Entry &entry = m_log.entries().at(index);
    auto *item = new QListWidgetItem(entry.time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + entry.line);
    // activated() reads the address back from here; an empty one marks a line that has no page to
    // show.
    item->setData(Qt::UserRole, entry.url);
    item->setToolTip(entry.url.isEmpty() ? entry.line : QStringLiteral("Double click to show %1").arg(entry.url));
    m_list->addItem(item);
    m_list->scrollToBottom();
}

void RunLogDock::activated(QListWidgetItem *item)
{
    const QString url = item->data(Qt::UserRole).toString();
    if (!url.isEmpty())
        emit pageRequested(url);
}
