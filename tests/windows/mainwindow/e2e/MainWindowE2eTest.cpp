#include "DemoSite.h"
#include "EventWait.h"

#include "ComboAddressBox.h"
#include "CrawlSettingsDialog.h"
#include "CrawlSite.h"
#include "Engine.h"
#include "MainWindow.h"
#include "QtPrinters.h"
#include "RecordingMessages.h"
#include "ScriptDebugger.h"
#include "ScriptEditor.h"
#include "WebEngineBrowser.h"
#include "WindowBrowser.h"

#include <QAbstractButton>
#include <QAction>
#include <QEventLoop>
#include <QTimer>
#include <QSettings>
#include <QSpinBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The window as the program builds it, on the WebEngine browser with the program's crawl
// settings (lookahead 4), against the demo site.
class WindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { open(CrawlSettings{}); }
    void TearDown() override
    {
        window.reset();
        browser.reset();
    }
    // A new window and browser, as the program starts them with these crawl settings.
    void open(const CrawlSettings &crawl)
    {
        window.reset();
        browser = makeWindowBrowser(crawl);
        view = makeBrowserView(*browser);
        window = std::make_unique<MainWindow>(*browser, view);
        window->setMessagePresenter(&messages);
        window->setChangesFolder(changesDir.path());  // not the user's data folder
        window->setRunFolder(QDir(changesDir.path()).filePath(QStringLiteral("run")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The home page (about:blank) has loaded when the browser says so.
        ASSERT_TRUE(waitUntil([&] { return browser->ReadyState() == Browser::kReadyStateComplete; }, 60000));
    }
    // Runs the event loop until the condition holds, looking at each of the browser's events and
    // every 50 ms (QTest::qWaitFor's pauses between its turns stretched each of Chromium's loads
    // to seconds here).
    bool waitForBrowser(const std::function<bool()> &condition)
    {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        const auto check = [&] {
            if (condition())
                loop.quit();
        };
        QObject::connect(browser.get(), &Browser::readyStateChanged, &loop, check);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, check);
        if (!condition()) {
            limit.start(30000);
            tick.start(50);
            loop.exec();
        }
        return condition();
    }
    void press(const char *name)
    {
        auto *button = window->findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);  // returns when the run has ended
    }
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }

    DemoSite site;
    std::unique_ptr<WebEngineBrowser> browser;
    QWebEngineView *view = nullptr;  // owned by the window
    RecordingMessages messages;
    QTemporaryDir changesDir;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowEndToEnd, HarvestsTheAddresses)
{
    window->scriptBox().setLines(site.harvestingScript());
    press("ToolButton1");

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    // The start page's own address is never taken: the block's lines run on the pages it visits.
    EXPECT_EQ(sorted(window->resultBox().lines()),
              (QStringList{"anna@demo.test", "bert@demo.test", "carl@demo.test"}));
    EXPECT_EQ(window->followBox().lines(), (QStringList{site.url("/a.html"), site.url("/b.html")}));
    const QStringList history = window->historyBox().lines();
    for (const char *p : {"/index.html", "/a.html", "/b.html", "/c.html"})
        EXPECT_TRUE(history.contains(site.url(QLatin1String(p)))) << p;
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Idle: the run finished")));
}

// Stop pressed while the block visits its first page: nothing more is visited, and the boxes
// are tidied all the same.
TEST_F(WindowEndToEnd, StopDuringTheFollowAllBlock)
{
    window->scriptBox().setLines(site.harvestingScript());
    QObject::connect(&window->engine(), &Engine::pageVisited, window.get(), [&](const QString &url) {
        if (url == site.url(QStringLiteral("/a.html")))
            press("ToolButton2");
    });
    press("ToolButton1");

    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(window->followBox().lines(), (QStringList{site.url("/a.html"), site.url("/b.html")}));  // tidied
    EXPECT_EQ(window->resultBox().lines(), QStringList{"anna@demo.test"});
    EXPECT_FALSE(window->historyBox().lines().contains(site.url(QStringLiteral("/b.html"))));
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Idle: the run was stopped")));
}

// A breakpoint on the block's line pauses on the page the block shows, with lookahead loading
// ahead; Step runs that line, Continue goes on, and Stop during a pause ends the run there.
TEST_F(WindowEndToEnd, BreakpointsStepContinueAndStopDuringAPause)
{
    window->scriptBox().setLines(site.harvestingScript());
    auto *editor = window->findChild<ScriptEditor *>(QStringLiteral("RichEdit1"));
    auto *debugger = window->findChild<ScriptDebugger *>();
    ASSERT_TRUE(editor && debugger);
    editor->toggleBreakpoint(3);  // ExtractEMailsToResult, in the block
    QStringList seen;  // "line: page shown | result box" at each pause
    QObject::connect(debugger, &ScriptDebugger::pausedAt, window.get(), [&](int line) {
        seen.append(QStringLiteral("%1: %2 | %3").arg(line).arg(browser->LocationURL(), window->resultBox().lines().join(u',')));
        const char *next = seen.size() == 1 ? "Step1" : seen.size() == 2 ? "Continue1" : nullptr;
        QTimer::singleShot(0, window.get(), [this, next] {
            if (next)
                window->findChild<QAction *>(QLatin1String(next))->trigger();
            else
                press("ToolButton2");
        });
    });
    press("ToolButton1");

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    ASSERT_EQ(seen.size(), 3) << seen.join(u'\n').toStdString();
    EXPECT_EQ(seen[0], QStringLiteral("3: %1 | ").arg(site.url("/a.html")));
    EXPECT_EQ(seen[1], QStringLiteral("4: %1 | anna@demo.test").arg(site.url("/a.html")));  // the step
    EXPECT_TRUE(seen[2].startsWith(QStringLiteral("3: "))) << seen[2].toStdString();
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Idle: the run was stopped")));
    EXPECT_EQ(editor->runningLine(), -1);
}

// A command that fails shows its message; what the run wrote stays, untidied.
TEST_F(WindowEndToEnd, FailingCommandShowsItsMessage)
{
    window->scriptBox().setLines({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url("/index.html")),
                                  QStringLiteral("ExtractLinksToFollow"),
                                  QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url("/noform.html")),
                                  QStringLiteral("FillTextInBrowser \"q\":\"text\""),
                                  QStringLiteral("AddLinkToFollow \"never\"")});
    press("ToolButton1");

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_FALSE(messages.errors[0].isEmpty());
    EXPECT_EQ(window->followBox().lines(),
              (QStringList{site.url("/a.html"), site.url("/b.html"), site.url("/b.html")}));
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Idle: the run ended with an error")));
}

// What a run collected, as the window holds it.
struct RunBoxes {
    QStringList follow, result, visited, history;
    bool operator==(const RunBoxes &o) const
    {
        return follow == o.follow && result == o.result && visited == o.visited && history == o.history;
    }
};

void PrintTo(const RunBoxes &b, std::ostream *os)
{
    *os << "follow " << testing::PrintToString(b.follow) << "\nresult " << testing::PrintToString(b.result)
        << "\nvisited " << testing::PrintToString(b.visited) << "\nhistory " << testing::PrintToString(b.history);
}

// The e-mail wizard's job over a generated site of three link levels, in a window whose lookahead
// is set as the user sets it.
class WindowLookahead : public WindowEndToEnd {
protected:
    void SetUp() override { ASSERT_TRUE(settingsDir.isValid()); }

    // A window started with lookahead 1, then set to k in "Crawl settings…" (OK applies it from
    // the next load on), running the job.
    RunBoxes crawl(int k)
    {
        open(CrawlSettings{1, 1024, 60});
        QSettings store(settingsDir.filePath(QStringLiteral("gleanor.conf")), QSettings::IniFormat);
        CrawlSettingsDialog dialog(store, window.get());
        connectCrawlSettings(dialog, *browser);
        dialog.show();
        dialog.findChild<QSpinBox *>(QStringLiteral("PagesAhead"))->setValue(k);
        dialog.accept();
        EXPECT_EQ(browser->lookahead(), k - 1);

        window->followBox().setLines({generated.indexUrl()});
        window->scriptBox().setLines({QStringLiteral("FollowAllLinksInFollow \"2\""),
                                      QStringLiteral("ExtractEMailsToResult"),
                                      QStringLiteral("FollowAllLinksInFollowEnd")});
        visits.clear();
        QObject::connect(&window->engine(), &Engine::pageVisited, window.get(),
                         [&](const QString &url) { visits.append(url); });
        press("ToolButton1");
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
        return {window->followBox().lines(), window->resultBox().lines(), window->visitedBuffer().lines(),
                window->historyBox().lines()};
    }

    // The window shows the page the last visit took (the view follows within a moment). Back walks
    // every page the run visited, the newest first, whichever page Chromium loaded each in, then
    // the home page, and greys out there; Forward is greyed at the newest page.
    void expectBackWalksTheRun()
    {
        ASSERT_TRUE(waitUntil([this] { return view->page() == browser->page(); }, 10000));
        auto *back = window->findChild<QAbstractButton *>(QStringLiteral("BitBtn3"));
        auto *forward = window->findChild<QAbstractButton *>(QStringLiteral("BitBtn4"));
        EXPECT_FALSE(forward->isEnabled());
        QStringList walk = visits.mid(0, visits.size() - 1);
        std::reverse(walk.begin(), walk.end());
        walk.append(QStringLiteral("about:blank"));
        for (const QString &page : walk) {
            ASSERT_TRUE(back->isEnabled()) << "Back to " << page.toStdString();
            press("BitBtn3");
            // The address box follows the browser within half a second (Timer2).
            ASSERT_TRUE(waitForBrowser([&] {
                return browser->ReadyState() == Browser::kReadyStateComplete && browser->LocationURL() == page
                       && window->addressBox().text() == page;
            })) << "Back to " << page.toStdString() << ", at " << browser->LocationURL().toStdString();
            EXPECT_TRUE(forward->isEnabled());
        }
        EXPECT_FALSE(back->isEnabled());
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    }

    QTemporaryDir settingsDir;  // the crawl settings are kept here, never in the user's settings
    CrawlSite generated{60};    // 1 + 10 + 49 pages
    QStringList visits;         // the pages the run visited, in order
};

// Lookahead changes when pages are requested, never what a run collects nor where Back goes.
TEST_F(WindowLookahead, FillsTheSameBoxesAsOnePageAtATime)
{
    const RunBoxes one = crawl(1);
    EXPECT_EQ(visits.size(), generated.pages());
    EXPECT_EQ(one.result.size(), generated.pages() + 1);  // each page's own address and the office's
    expectBackWalksTheRun();

    const RunBoxes ahead = crawl(4);
    EXPECT_EQ(ahead, one);
    EXPECT_GT(browser->timings().aheadTaken, 0);  // pages loaded ahead were taken
    expectBackWalksTheRun();
}

} // namespace
