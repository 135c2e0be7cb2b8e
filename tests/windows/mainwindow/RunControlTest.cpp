#include "EventWait.h"
#include "WindowFixture.h"

#include "ElidedLabel.h"
#include "EngineError.h"

#include <QLabel>
#include <QTest>
#include <QFile>
#include <QTimer>
#include <QToolButton>

namespace {

class RunControl : public WindowTest {
protected:
    // The typical harvesting job over a start page S with two pages holding addresses.
    void harvestingSite()
    {
        page(QStringLiteral("http://s/"), {QStringLiteral("http://s/a"), QStringLiteral("http://s/b"),
                                           QStringLiteral("mailto:top@s.example")});
        page(QStringLiteral("http://s/a"), {QStringLiteral("mailto:a@s.example"), QStringLiteral("http://s/b")});
        page(QStringLiteral("http://s/b"), {QStringLiteral("mailto:b@s.example"), QStringLiteral("mailto:a@s.example")});
        window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"http://s/\""),
                                      QStringLiteral("ExtractLinksToFollow"),
                                      QStringLiteral("FollowAllLinksInFollow \"1\""),
                                      QStringLiteral("ExtractEMailsToResult"),
                                      QStringLiteral("FollowAllLinksInFollowEnd")});
    }
    QString status() const { return child<ElidedLabel>("RunStatusLabel")->text(); }
};

TEST_F(RunControl, StartRunsTheScriptAndTidiesTheBoxes)
{
    harvestingSite();
    QStringList seenWhileRunning;
    browser.onLoad = [&](const QString &) { seenWhileRunning.append(status()); };
    click("ToolButton1");

    EXPECT_EQ(window->resultBox().lines(), (QStringList{"a@s.example", "b@s.example"}));
    EXPECT_EQ(window->followBox().lines(), (QStringList{"http://s/a", "http://s/b"}));
    EXPECT_TRUE(messages.errors.isEmpty());
    ASSERT_FALSE(seenWhileRunning.isEmpty());
    EXPECT_TRUE(seenWhileRunning[0].startsWith(QStringLiteral("Running: line 1 of 5"))) << seenWhileRunning[0].toStdString();
    EXPECT_EQ(status(), QStringLiteral("Idle: the run finished | 3 pages visited | 2 results"));
}

TEST_F(RunControl, AddressesRobotsTxtKeptOutAreCountedOncePerRun)
{
    harvestingSite();
    browser.robotsRefused = {QStringLiteral("http://s/b")};
    click("ToolButton1");
    EXPECT_EQ(window->resultBox().lines(), QStringList{"a@s.example"});
    EXPECT_EQ(status(), QStringLiteral("Idle: the run finished | 2 pages visited | 1 result | 1 kept out by robots.txt"));

    browser.robotsRefused.clear();
    click("ToolButton1");
    EXPECT_EQ(status(), QStringLiteral("Idle: the run finished | 3 pages visited | 2 results"));
}

TEST_F(RunControl, EmptyScriptStillTidies)
{
    window->resultBox().setLines({QStringLiteral("x"), QStringLiteral("x")});
    window->followBox().setLines({QStringLiteral("y"), QStringLiteral("y")});
    click("ToolButton1");
    EXPECT_EQ(window->resultBox().lines(), QStringList{"x"});
    EXPECT_EQ(window->followBox().lines(), QStringList{"y"});
    EXPECT_EQ(window->visitedBuffer().count(), 0);
}

// Stop during the first follow-all page: that line completes, no other line runs, and the
// boxes are still tidied.
TEST_F(RunControl, StopDuringAFollowAllBlock)
{
    harvestingSite();
    window->resultBox().setLines({QStringLiteral("old"), QStringLiteral("old")});
    browser.onLoad = [&](const QString &url) {
        if (url == QStringLiteral("http://s/a"))
            click("ToolButton2");
    };
    click("ToolButton1");

    EXPECT_TRUE(window->engine().StopRequested);
    EXPECT_FALSE(browser.navigations.contains(QStringLiteral("http://s/b")));
    EXPECT_EQ(window->resultBox().lines(), (QStringList{"old", "a@s.example"}));
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(status().startsWith(QStringLiteral("Idle: the run was stopped"))) << status().toStdString();

    // The next Start clears the flag and runs again.
    browser.onLoad = nullptr;
    click("ToolButton1");
    EXPECT_FALSE(window->engine().StopRequested);
}

// A command's error: its message is shown, the run ends there, the boxes keep what it wrote.
TEST_F(RunControl, ErrorIsShownAndBoxesKept)
{
    page(QStringLiteral("http://s/"), {QStringLiteral("http://s/x"), QStringLiteral("http://s/x")});
    window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"http://s/\""),
                                  QStringLiteral("ExtractLinksToFollow"),
                                  QStringLiteral("RemoveLinesFromFileInResult \"") + path(QStringLiteral("nope.txt")) + u'"',
                                  QStringLiteral("AddLinkToFollow \"never\"")});
    click("ToolButton1");

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("nope.txt")));
    EXPECT_EQ(window->followBox().lines(), (QStringList{"http://s/x", "http://s/x"}));  // no tidy after an error
    EXPECT_TRUE(status().startsWith(QStringLiteral("Idle: the run ended with an error"))) << status().toStdString();
    EXPECT_TRUE(child<QToolButton>("ToolButton1")->isEnabled());
}

// A box filled by the browser's own report of a load (inside its event) ends the run with the
// box's message, once, as a command's error does; a page the user opens outside a run likewise
// shows the message.
TEST_F(RunControl, ABoxFilledByTheBrowsersReportEndsTheRunWithItsMessage)
{
    page(QStringLiteral("http://s/a-long-address-for-the-history-box"));
    window->setBoxCapacity(100);
    const QString earlier = QStringLiteral("an earlier visit") + QString(60, u'.');
    window->historyBox().setLines({earlier});
    window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"http://s/a-long-address-for-the-history-box\""),
                                  QStringLiteral("AddLinkToFollow \"never\"")});
    click("ToolButton1");
    EXPECT_EQ(messages.errors, QStringList{boxFullMessage()});
    EXPECT_EQ(window->followBox().count(), 0);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Idle: the run ended with an error"))) << status().toStdString();

    window->historyBox().setLines({earlier});
    browser.Navigate(QStringLiteral("http://s/a-long-address-for-the-history-box"));  // as a click in the page would
    ASSERT_TRUE(waitUntil([&] { return messages.errors.size() == 2; }, 10000));
    EXPECT_EQ(messages.errors.last(), boxFullMessage());
}

// Start pressed again during a run begins a run inside it; the outer one then goes on.
TEST_F(RunControl, NestedStart)
{
    page(QStringLiteral("http://s/"));
    window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"http://s/\""),
                                  QStringLiteral("AddLinkToFollow \"mark\"")});
    int pressed = 0;
    browser.onLoad = [&](const QString &) {
        EXPECT_TRUE(child<QToolButton>("ToolButton1")->isEnabled());
        if (pressed++ == 0)
            click("ToolButton1");
    };
    click("ToolButton1");
    // Inner run: visit, mark, tidy (one mark); outer run goes on with line 1, then tidies again.
    EXPECT_EQ(window->followBox().lines(), QStringList{"mark"});
    EXPECT_EQ(browser.navigations.count(QStringLiteral("http://s/")), 2);
    EXPECT_EQ(window->engine().runDepth(), 0);
    EXPECT_TRUE(messages.errors.isEmpty());
}

} // namespace

namespace {

// Files > Exit during a run ends the program as the window's close button does: the wait for the
// page ends, the main loop returns, and the run stays kept for the resume offer of the next start.
TEST_F(RunControl, ExitDuringARunEndsTheProgramAndKeepsTheRunForTheNextStart)
{
    page(QStringLiteral("http://s/hangs")).hangs = true;
    window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"http://s/hangs\"")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    bool exited = false;
    QTimer::singleShot(0, window.get(), [&] { click("ToolButton1"); });
    QTimer exitOnceWaiting;
    QObject::connect(&exitOnceWaiting, &QTimer::timeout, window.get(), [&] {
        if (!exited && browser.navigations.contains(QStringLiteral("http://s/hangs"))) {
            exited = true;
            trigger("Exit1");
        }
    });
    exitOnceWaiting.start(10);
    // A program that does not end is ended here, and the test fails. The timer goes with the
    // test: left pending, it would end a later test's event loop.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    giveUp.start(30000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(exited);
    EXPECT_TRUE(QFile::exists(path("run/job")));
}

} // namespace
