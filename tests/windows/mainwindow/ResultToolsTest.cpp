/*
 * Checks the result box's popup menu: replacing the lines from a file, removing the lines a file
 * lists, and dropping duplicates. A test fills the box, queues the file dialog's answer in
 * dialogs.answers, triggers an item by object name and compares the lines left; dialogs.requests
 * and messages.errors show what was asked and reported.
 */
#include "WindowFixture.h"

#include <QMenu>

namespace {

using ResultTools = WindowTest;

// An empty file field means no dialog is expected, so a case with an empty list file cannot be
// expressed.
struct ToolCase {
    const char *item;
    QStringList before;
    QByteArray file;  // empty: the item asks for no file
    QStringList after;
};

TEST_F(ResultTools, EachItemRunsItsOperation)
{
    const QStringList tenLines = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const ToolCase cases[] = {
        {"Addlistfromfile1", tenLines, "x\ny\nz\n", {"x", "y", "z"}},
        {"Removelinesfromfile1", {"A", "b", "B", "c", "a"}, "a\nb\n", {"c"}},
        {"Removelinesfromfilecasesensitive1", {"A", "b", "B", "c", "a"}, "a\nb\n", {"A", "B", "c"}},
        {"Removedoublelines1", {"a", "A", "b", "a"}, {}, {"a", "A", "b"}},
        // Named "case sensitive", folds case: the pairing scripts written for the original expect.
        {"Removedoublelinescasesensitive1", {"a", "A", "b", "a"}, {}, {"a", "b"}},
        {"Removedoublelines1", {}, {}, {}},
        {"Removedoublelinescasesensitive1", {"only"}, {}, {"only"}},
    };
    for (const ToolCase &c : cases) {
        window->resultBox().setLines(c.before);
        // Requests pile up over the cases, so each case compares the growth, not the total.
        const int asked = dialogs.requests.size();
        if (!c.file.isEmpty())
            dialogs.answers = {writeFile(QStringLiteral("list.txt"), c.file)};
        trigger(c.item);
        EXPECT_EQ(window->resultBox().lines(), c.after) << c.item;
        EXPECT_EQ(dialogs.requests.size() - asked, c.file.isEmpty() ? 0 : 1) << c.item;
    }
    EXPECT_TRUE(messages.errors.isEmpty());
    // The last request comes from the third case, as the later ones ask for no file.
    const FileRequest &r = dialogs.requests.last();
    EXPECT_EQ(r.dialogName, QStringLiteral("OpenDialog3"));
    EXPECT_EQ(r.filters, QStringList{"All files (*)"});
    EXPECT_EQ(r.fileName, path(QStringLiteral("list.txt")));  // the file chosen last is offered again
}

TEST_F(ResultTools, CancelOrUnreadableFileLeavesTheBox)
{
    const QStringList lines = {"keep", "these"};
    for (const char *item : {"Addlistfromfile1", "Removelinesfromfile1", "Removelinesfromfilecasesensitive1"}) {
        window->resultBox().setLines(lines);
        // An empty answer stands for a cancelled dialog.
        dialogs.answers = {QString()};
        trigger(item);
        EXPECT_EQ(window->resultBox().lines(), lines) << item;
        dialogs.answers = {path(QStringLiteral("missing.txt"))};
        trigger(item);
        EXPECT_EQ(window->resultBox().lines(), lines) << item;
    }
    // Six triggers give three errors: cancelling is silent, and only the unreadable file is
    // reported.
    ASSERT_EQ(messages.errors.size(), 3);
    for (const QString &e : messages.errors)
        EXPECT_TRUE(e.contains(QStringLiteral("missing.txt"))) << e.toStdString();
}

// The menu opens over the result box.
TEST_F(ResultTools, RightClickOpensThePopup)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QPlainTextEdit *result = edit("RichEdit4");
    auto *popup = child<QMenu>("PopupMenu3");
    // The signal is emitted directly, so the test covers the box's connection to the popup, not
    // the mouse handling before it.
    emit result->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
}

} // namespace
