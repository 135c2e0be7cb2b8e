/*
 * Shows one change report as a summary line, a table of pages and a text box for the selected
 * page. showReport() keeps its own copy of the report and fills the table from it, entries first
 * and unreadable pages after them. Each change of selection runs showSelected(), which uses the
 * row number as an index into that copy. The table must therefore keep the order it was filled in:
 * sorting it would pair rows with the wrong entries.
 */
#include "ChangesDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

ChangesDialog::ChangesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangesDialog"));
    setWindowTitle(QStringLiteral("Changes since last run"));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ChangesSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("ChangesTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Kind"), QStringLiteral("Address"), QStringLiteral("When"), QStringLiteral("Detail")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table rather than walking its cells; the arrow keys walk the rows.
    m_table->setTabKeyNavigation(false);
    m_table->setAccessibleName(QStringLiteral("Changed pages"));
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ChangesDialog::showSelected);

    m_diff = new QPlainTextEdit(this);
    m_diff->setObjectName(QStringLiteral("ChangesDiff"));
    m_diff->setReadOnly(true);
    m_diff->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_diff->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_diff->setAccessibleName(QStringLiteral("Difference"));

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_diff);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the box emits rejected() for it and no accepted() needs
    // handling.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    // The stretch of 1 gives spare height to the table and the diff, not to the summary or the
    // button.
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(760, 520);
}

void ChangesDialog::showReport(quint32 runs, const ChangeReport &report)
{
    // Replaced before the table is touched, because changing rows can change the selection and so
    // call showSelected(), which reads m_report. With no runs an empty report is kept, whatever
    // the caller passed, and the table ends up with no rows.
    m_report = runs > 0 ? report : ChangeReport();
    if (runs == 0)
        m_summary->setText(QStringLiteral("No complete run of this script yet: run it, and run it again later to "
                                          "see which pages are new, changed or gone."));
    else if (report.firstRun)
        m_summary->setText(report.summary() + QStringLiteral(". Run the script again to see what changed."));
    else
        m_summary->setText(report.summary() + u'.');

    m_table->clearContents();
    // Three entries and two unreadable pages, for example, make five rows: 0 to 2 for the entries,
    // 3 and 4 for the unreadable ones.
    m_table->setRowCount(int(m_report.entries.size() + m_report.unreadable.size()));
    // The cells must come in the order of the header labels; the table takes ownership of the
    // items.
    auto setRow = [this](int row, const QStringList &cells) {
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
    };
    int row = 0;
    for (const ChangeEntry &e : std::as_const(m_report.entries))
        setRow(row++, {ChangeReport::kindName(e.kind), e.address, ChangeReport::timeText(e.when), e.detail});
    // The pages the run could not read, which are no change, after the changes.
    for (const ChangeReport::Unread &u : std::as_const(m_report.unreadable))
        setRow(row++, {QStringLiteral("not read"), u.address, ChangeReport::timeText(m_report.thisRun),
                       QStringLiteral("could not read: ") + u.reason});
    m_table->resizeColumnsToContents();
    m_diff->clear();
    // The first changed page's diff is what most users open the dialog for.
    for (int row = 0; row < m_report.entries.size(); ++row)
        if (m_report.entries[row].kind == ChangeEntry::Kind::Changed) {
            m_table->selectRow(row);
            break;
        }
}

void ChangesDialog::showSelected()
{
    // One selected row yields several items, all with the same row number, so the first will do.
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    const int row = selected.isEmpty() ? -1 : selected.first()->row();
    // Rows past the entries belong to unreadable pages, which have no diff; without this check
    // they would index beyond the list.
    if (row < 0 || row >= m_report.entries.size()) {
        m_diff->clear();
        return;
    }
    const ChangeEntry &e = m_report.entries[row];
    // A stored diff comes first. A changed page without one falls back to its detail or a fixed
    // note, and other kinds show their name and address, with any detail on a second line.
    if (!e.diff.isEmpty())
        m_diff->setPlainText(e.diff);
    else if (e.kind == ChangeEntry::Kind::Changed)
        m_diff->setPlainText(e.detail.isEmpty() ? QStringLiteral("(no text kept to compare with)") : e.detail);
    else
        m_diff->setPlainText(ChangeReport::kindName(e.kind) + u' ' + e.address
                             + (e.detail.isEmpty() ? QString() : QStringLiteral("\n") + e.detail));
}
