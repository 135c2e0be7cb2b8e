#include "WindowFixture.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>

namespace {

class WindowChanges : public WindowTest {
protected:
    // A start page linking to its pages, each saying something; a page listed in unreadable
    // cannot be read.
    void site(const QMap<QString, QString> &pages, const QStringList &unreadable = {})
    {
        browser.pages.clear();
        QStringList links;
        for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
            page(it.key()).text = it.value();
            links.append(it.key());
        }
        for (const QString &url : unreadable) {
            page(url).unreadable = true;
            links.append(url);
        }
        page(QStringLiteral("http://s/"), links).text = QStringLiteral("Start");
        window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"http://s/\""),
                                      QStringLiteral("ExtractLinksToFollow"),
                                      QStringLiteral("FollowAllLinksInFollow \"0\""),
                                      QStringLiteral("FollowAllLinksInFollowEnd")});
    }
    void run()
    {
        window->followBox().clear();
        click("ToolButton1");
    }
    QDialog *openChanges()
    {
        trigger("ChangesSinceLastRun1");
        auto *dialog = child<QDialog>("ChangesDialog");
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog && dialog->isVisible());
        return dialog;
    }
    QString summary(QDialog *dialog) const { return dialog->findChild<QLabel *>("ChangesSummary")->text(); }
    // Each row as "kind address detail".
    QStringList rows(QDialog *dialog) const
    {
        auto *table = dialog->findChild<QTableWidget *>("ChangesTable");
        QStringList list;
        for (int row = 0; row < table->rowCount(); ++row)
            list.append((table->item(row, 0)->text() + u' ' + table->item(row, 1)->text() + u' '
                         + table->item(row, 3)->text().section(u';', 0, 0))
                            .trimmed());
        return list;
    }
    QString shownDiff(QDialog *dialog) const { return dialog->findChild<QPlainTextEdit *>("ChangesDiff")->toPlainText(); }
    QByteArray store() const { return readFile(window->changesStorePath()); }
};

TEST_F(WindowChanges, TheDialogShowsWhatChangedBetweenTheLastTwoRunsOfTheScript)
{
    site({{"http://s/a", "Alpha\nsays one thing"}, {"http://s/b", "Beta"}, {"http://s/c", "Gamma"}});
    QDialog *dialog = openChanges();
    EXPECT_TRUE(summary(dialog).startsWith("No complete run of this script yet")) << summary(dialog).toStdString();
    dialog->close();

    run();
    dialog = openChanges();
    EXPECT_EQ(summary(dialog), "first run: 4 pages remembered. Run the script again to see what changed.");
    EXPECT_TRUE(rows(dialog).isEmpty());
    dialog->close();

    // a says another thing, b is no longer linked, c cannot be read, d is new.
    site({{"http://s/a", "Alpha\nsays another thing"}, {"http://s/d", "Delta"}}, {"http://s/c"});
    run();
    dialog = openChanges();
    EXPECT_TRUE(summary(dialog).startsWith("1 changed, 1 new, 2 gone since ")) << summary(dialog).toStdString();
    EXPECT_EQ(rows(dialog), (QStringList{"new http://s/d", "changed http://s/a", "gone http://s/b not reached",
                                         "gone http://s/c could not read: The page did not answer"}));
    // The changed page's diff is shown at once.
    const QString diff = shownDiff(dialog);
    EXPECT_TRUE(diff.contains("\n Alpha\n-says one thing\n+says another thing\n")) << diff.toStdString();
    dialog->findChild<QTableWidget *>("ChangesTable")->selectRow(2);
    EXPECT_TRUE(shownDiff(dialog).startsWith("gone http://s/b\nnot reached; last read ")) << shownDiff(dialog).toStdString();
    dialog->close();

    // Unchanged: the dialog says so.
    run();
    EXPECT_TRUE(summary(openChanges()).startsWith("nothing changed since "));
}

TEST_F(WindowChanges, AStoppedOrFailedRunCountsAsNoRun)
{
    site({{"http://s/a", "A"}, {"http://s/b", "B"}});
    run();
    site({{"http://s/a", "A2"}, {"http://s/b", "B"}});
    run();
    const QByteArray remembered = store();
    ASSERT_FALSE(remembered.isEmpty());

    // Stopped on its first page: nothing is remembered.
    site({{"http://s/a", "A3"}});
    browser.onLoad = [&](const QString &url) {
        if (url == QStringLiteral("http://s/"))
            click("ToolButton2");
    };
    run();
    browser.onLoad = nullptr;
    EXPECT_EQ(store(), remembered);

    // Ended by an error: neither.
    browser.failingNavigate.insert(QStringLiteral("http://s/a"));
    run();
    EXPECT_FALSE(messages.errors.isEmpty());
    EXPECT_EQ(store(), remembered);
    EXPECT_EQ(rows(openChanges()), QStringList{"changed http://s/a"});
}

TEST_F(WindowChanges, EachScriptFileHasAStoreOfItsOwn)
{
    site({{"http://s/a", "A"}});
    const QString unsaved = window->changesStorePath();
    run();
    EXPECT_TRUE(QFile::exists(unsaved));

    dialogs.answers = {path("one.scrx")};
    trigger("SaveAsScript1");
    const QString one = window->changesStorePath();
    EXPECT_NE(one, unsaved);
    EXPECT_TRUE(openChanges()->findChild<QLabel *>("ChangesSummary")->text().startsWith("No complete run"));
    dialogs.answers = {path("two.scrx")};
    trigger("SaveAsScript1");
    EXPECT_NE(window->changesStorePath(), one);
    EXPECT_TRUE(window->changesStorePath().startsWith(dir.filePath("changes/")));
}

} // namespace
