#include "ChangesDialog.h"

#include "AccessibilityCheck.h"
#include "QtPrinters.h"

#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A report with a page of each kind, the changed one with its diff.
ChangeReport SampleReport()
{
    ChangeReport report;
    report.firstRun = false;
    report.pagesRead = 3;
    for (const auto kind : {ChangeEntry::Kind::New, ChangeEntry::Kind::Changed, ChangeEntry::Kind::Gone}) {
        ChangeEntry entry;
        entry.kind = kind;
        entry.address = QStringLiteral("http://s/%1").arg(ChangeReport::kindName(kind));
        if (kind == ChangeEntry::Kind::Changed)
            entry.diff = QStringLiteral("-old\n+new\n");
        report.entries.append(entry);
    }
    return report;
}

// The table is one Tab stop (the arrow keys walk its rows), then the diff, then Close; every
// control is named; Escape closes the dialog.
TEST(ChangesDialog, KeyboardLeavesTheTableAndEscapeCloses)
{
    ChangesDialog dialog;
    dialog.showReport(2, SampleReport());
    auto *table = dialog.findChild<QTableWidget *>("ChangesTable");
    ASSERT_NE(table, nullptr);
    const QStringList order = TabOrderNames(table);
    EXPECT_EQ(order, (QStringList{"ChangesTable", "ChangesDiff", "QDialogButtonBox", "ChangesTable"}));
    EXPECT_EQ(UnnamedControls(&dialog), QStringList());
    // The diff is the changed page's, and Tab typed nothing into it.
    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>("ChangesDiff")->toPlainText(), "-old\n+new\n");

    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentRow(), 2);
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isHidden());
}

} // namespace
