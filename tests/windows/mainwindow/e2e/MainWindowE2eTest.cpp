#include "DemoSite.h"

#include "Engine.h"
#include "MainWindow.h"
#include "QtPrinters.h"
#include "RecordingMessages.h"
#include "WebEngineBrowser.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The window as the program builds it, on the WebEngine browser, against the demo site.
class WindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = new QWebEngineView;
        view->setPage(browser.page());
        window = std::make_unique<MainWindow>(browser, view);
        window->setMessagePresenter(&messages);
        window->setChangesFolder(changesDir.path());  // not the user's data folder
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The home page (about:blank) has loaded when the browser says so.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.ReadyState() == Browser::kReadyStateComplete; }, 60000));
    }
    void TearDown() override
    {
        window.reset();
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
    WebEngineBrowser browser{WebBrowserSettings{}};
    QWebEngineView *view = nullptr;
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

} // namespace
