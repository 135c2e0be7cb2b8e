#include "WindowFixture.h"

#include "StoreLock.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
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

    // a says another thing, b is no longer linked, c cannot be read, d is new, e was never read.
    site({{"http://s/a", "Alpha\nsays another thing"}, {"http://s/d", "Delta"}}, {"http://s/c", "http://s/e"});
    run();
    dialog = openChanges();
    EXPECT_TRUE(summary(dialog).startsWith("1 changed, 1 new, 2 gone since ")) << summary(dialog).toStdString();
    EXPECT_EQ(rows(dialog), (QStringList{"new http://s/d", "changed http://s/a", "gone http://s/b not reached",
                                         "gone http://s/c could not read: The page did not answer",
                                         "not read http://s/e could not read: The page did not answer"}));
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

// A script is known by its text and its start pages, not by the file it came from.
TEST_F(WindowChanges, EachScriptHasAStoreOfItsOwnWhateverFileHoldsIt)
{
    site({{"http://s/a", "A"}});
    // The same script from other start pages has a history of its own.
    window->followBox().setLines({QStringLiteral("http://elsewhere.test/")});
    const QString elsewhere = window->changesStorePath();
    window->followBox().clear();
    const QString unsaved = window->changesStorePath();
    EXPECT_NE(elsewhere, unsaved);
    run();
    EXPECT_TRUE(QFile::exists(unsaved));
    EXPECT_TRUE(unsaved.startsWith(dir.filePath("changes/")));

    // Saved under a name, it is the same script with the same history.
    dialogs.answers = {path("one.scrx")};
    trigger("SaveAsScript1");
    EXPECT_EQ(window->changesStorePath(), unsaved);
    EXPECT_TRUE(summary(openChanges()).startsWith("first run: "));

    // Another script has one of its own; the run's script again is the run's history, whatever
    // the run left in the follow box.
    window->scriptBox().append(QStringLiteral("Wait \"1\""));
    EXPECT_NE(window->changesStorePath(), unsaved);
    window->scriptBox().remove(window->scriptBox().count() - 1);
    EXPECT_EQ(window->changesStorePath(), unsaved);
}

// What the e-mail wizard writes is the same script for every site: the site is in the follow box.
TEST_F(WindowChanges, TwoWizardJobsOnTwoSitesKeepTwoHistories)
{
    const QStringList job = {QStringLiteral("FollowAllLinksInFollow \"1\""), QStringLiteral("ExtractEMailsToResult"),
                             QStringLiteral("FollowAllLinksInFollowEnd")};
    auto wizardJob = [&](const QString &start, const QStringList &pages) {
        page(start, pages).text = QStringLiteral("Start of ") + start;
        for (const QString &p : pages)
            page(p).text = QStringLiteral("Page ") + p;
        window->scriptBox().setLines(job);
        window->followBox().setLines({start});
        click("ToolButton1");
    };
    wizardJob(QStringLiteral("http://one.test/"), {"http://one.test/a", "http://one.test/b"});
    EXPECT_EQ(summary(openChanges()), "first run: 3 pages remembered. Run the script again to see what changed.");
    wizardJob(QStringLiteral("http://two.test/"), {"http://two.test/c"});
    EXPECT_EQ(summary(openChanges()), "first run: 2 pages remembered. Run the script again to see what changed.");
    // The first job again goes on with its own history.
    wizardJob(QStringLiteral("http://one.test/"), {"http://one.test/a", "http://one.test/b"});
    EXPECT_TRUE(summary(openChanges()).startsWith("nothing changed since ")) << summary(openChanges()).toStdString();
}

// After a run the follow box holds what the run found; the dialog still shows that run's report
// as long as the script box holds its script, and a script typed over it has none yet.
TEST_F(WindowChanges, AScriptTypedOverALoadedFileGetsItsOwnReport)
{
    site({{"http://s/a", "A"}});
    dialogs.answers = {path("changes.scrx")};
    trigger("SaveAsScript1");
    dialogs.answers = {path("changes.scrx")};
    trigger("OpenScript1");
    click("ToolButton1");  // the follow box keeps the links the run extracted
    ASSERT_FALSE(window->followBox().lines().isEmpty());
    EXPECT_TRUE(summary(openChanges()).startsWith("first run: 2 pages remembered"));

    edit("RichEdit1")->setPlainText(QStringLiteral("SurfToFollowUrlOnly \"http://s/a\""));
    EXPECT_TRUE(summary(openChanges()).startsWith("No complete run of this script yet"));
}

// The store is locked and read before any page loads: a store another run holds, or a damaged
// one, refuses Start with gleanor-run's message and nothing is visited.
TEST_F(WindowChanges, AStoreInUseOrDamagedRefusesStartBeforeAnyPageLoads)
{
    site({{"http://s/a", "A"}});
    window->followBox().clear();
    const QString storePath = window->changesStorePath();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("changes")));
    const int loadsBefore = int(browser.navigations.size());
    {
        const StoreLock other(storePath, QStringLiteral("change store"));
        click("ToolButton1");
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_EQ(messages.errors.last(), QStringLiteral("The change store \"%1\" is in use by another run (process %2)")
                                              .arg(storePath)
                                              .arg(QCoreApplication::applicationPid()));
    }
    QFile damaged(storePath);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a change store");
    damaged.close();
    click("ToolButton1");
    ASSERT_EQ(messages.errors.size(), 2);
    EXPECT_TRUE(messages.errors.last().contains(storePath)) << messages.errors.last().toStdString();
    EXPECT_EQ(int(browser.navigations.size()), loadsBefore);
    EXPECT_EQ(readFile(storePath), QByteArray("not a change store"));
    // Refused, the run left no kept run to offer either.
    EXPECT_FALSE(QFile::exists(dir.filePath("run/job")));
}

} // namespace
