#include "WindowFixture.h"

#include "ElidedLabel.h"
#include "RunLog.h"

#include <QDockWidget>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

class RunLogPane : public WindowTest {
protected:
    // A start page linking to two readable pages, two that cannot be read and one robots.txt
    // keeps out; the script follows every link.
    void site()
    {
        page(QStringLiteral("http://s/"), {"http://s/a", "http://s/broken1", "http://s/b", "http://s/broken2",
                                           "http://s/private"});
        page(QStringLiteral("http://s/a"));
        page(QStringLiteral("http://s/b"));
        page(QStringLiteral("http://s/broken1")).unreadable = true;
        page(QStringLiteral("http://s/broken2")).unreadable = true;
        browser.robotsRefused = {QStringLiteral("http://s/private")};
        window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"http://s/\""),
                                      QStringLiteral("ExtractLinksToFollow"),
                                      QStringLiteral("FollowAllLinksInFollow \"0\""),
                                      QStringLiteral("FollowAllLinksInFollowEnd")});
    }
    QStringList lines() const
    {
        QStringList shown;
        auto *list = child<QListWidget>("RunLogList");
        for (int i = 0; i < list->count(); ++i)
            shown.append(list->item(i)->text().section(QStringLiteral("  "), 1));  // after the time
        return shown;
    }
    QToolButton *count() const { return child<QToolButton>("RunLogCount"); }
};

// Every warning gleanor-run would print for the run, not only the last unreadable page.
TEST_F(RunLogPane, HoldsEveryWarningOfTheRunWithItsTime)
{
    site();
    window->show();
    auto *dock = child<QDockWidget>("RunLogDock");
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());  // closed at first
    EXPECT_FALSE(count()->isVisible());

    click("ToolButton1");
    EXPECT_EQ(lines(), (QStringList{"warning: cannot read http://s/broken1: The page did not answer",
                                    "warning: cannot read http://s/broken2: The page did not answer",
                                    "warning: 1 address of robots.txt not visited: disallowed by its robots.txt",
                                    "changes: first run: 3 pages remembered, 2 could not be read"}));
    for (const RunLog::Entry &e : window->runLog().entries())
        EXPECT_TRUE(e.time.isValid());
    EXPECT_TRUE(child<QListWidget>("RunLogList")->item(0)->text().contains(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d  ")));

    // The status bar's count opens the pane.
    ASSERT_TRUE(count()->isVisible());
    EXPECT_EQ(count()->text(), "3 warnings");
    click("RunLogCount");
    EXPECT_TRUE(dock->isVisible());

    // A double click shows the page a line is about (which, unreadable again, is told again).
    auto *list = child<QListWidget>("RunLogList");
    emit list->itemActivated(list->item(0));
    EXPECT_EQ(browser.navigations.last(), "http://s/broken1");
    EXPECT_EQ(lines().size(), 5);

    // "Save log…" writes it, a line each with its time.
    dialogs.answers = {path("log.txt")};
    click("SaveRunLog");
    const QStringList saved = QString::fromUtf8(readFile(path("log.txt"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(saved.size(), 5);
    EXPECT_TRUE(saved[0].endsWith(" warning: cannot read http://s/broken1: The page did not answer")) << saved[0].toStdString();

    // The next run begins a log of its own; an error that ends it is in it too.
    browser.failingNavigate.insert(QStringLiteral("http://s/a"));
    click("ToolButton1");
    EXPECT_EQ(lines().last(), "changes: the run did not complete, so it counts as no run: the store is left as it was");
    EXPECT_TRUE(lines().contains(QStringLiteral("error: ") + messages.errors.last())) << lines().join('\n').toStdString();
    EXPECT_FALSE(lines().contains("warning: cannot read http://s/broken2: The page did not answer"));
}

// A long status (an unreadable page with a long address) is cut, not the window widened; the
// whole text is in the tool tip.
TEST_F(RunLogPane, ALongStatusNeverWidensTheWindow)
{
    const QString longUrl = QStringLiteral("http://s/") + QString(250, u'x');
    page(longUrl).unreadable = true;
    window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(longUrl)});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const int width = window->width();
    click("ToolButton1");
    QCoreApplication::processEvents();
    auto *status = child<ElidedLabel>("RunStatusLabel");
    EXPECT_TRUE(status->text().contains(longUrl));
    EXPECT_EQ(window->width(), width);
    EXPECT_LE(window->minimumSizeHint().width(), width);
    EXPECT_EQ(status->toolTip(), status->text());
    EXPECT_TRUE(status->shownText().endsWith(QChar(0x2026))) << status->shownText().toStdString();
}

} // namespace
