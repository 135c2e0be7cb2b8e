#include "EventWait.h"
#include "WindowFixture.h"

#include <QDir>
#include <QLabel>

namespace {

// A start page with ten pages below it, each with an address of its own and a page further.
void buildSite(FakeBrowser &b)
{
    QStringList links;
    for (int i = 0; i < 10; ++i) {
        const QString url = QStringLiteral("http://s/%1").arg(i);
        links.append(url);
        b.pages[url].links = {QStringLiteral("mailto:p%1@s").arg(i), QStringLiteral("http://s/%1/deep").arg(i)};
        b.pages[url + "/deep"].links = {QStringLiteral("mailto:d%1@s").arg(i)};
    }
    b.pages["http://s/"].links = links;
}

// A run the window did not live to end (here: closed during the run) is offered at the next
// start; accepted, Start goes on where it was and ends with the result of a run never cut.
class WindowJob : public WindowTest {
protected:
    static QStringList script()
    {
        return {"SurfToFollowUrlOnly \"http://s/\"", "ExtractLinksToFollow", "FollowAllLinksInFollow \"1\"",
                "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"};
    }
    // A window of its own over a browser of its own, as at a new start of the program.
    struct Session {
        FakeBrowser browser;
        RecordingMessages messages;
        std::unique_ptr<MainWindow> window;
        explicit Session(const QString &runFolder, bool answer)
        {
            buildSite(browser);
            messages.answer = answer;
            window = std::make_unique<MainWindow>(browser, new QWidget);
            window->setMessagePresenter(&messages);
            window->setRunFolder(runFolder);
            window->setChangesFolder(runFolder + QStringLiteral("-changes"));
            EXPECT_TRUE(waitUntil([&] { return browser.LocationURL() == browser.homePage; }, 10000));
        }
        void start() const { QTest::mouseClick(window->findChild<QAbstractButton *>("ToolButton1"), Qt::LeftButton); }
    };
    // The run of a first session, cut after `pages` visits by closing the window or by Stop.
    void cutRun(const QString &runFolder, int pages, bool byStop)
    {
        Session first(runFolder, false);
        first.window->scriptBox().setLines(script());
        int visits = 0;
        QObject::connect(&first.window->engine(), &Engine::pageVisited, first.window.get(), [&] {
            if (++visits == pages) {
                if (byStop)
                    first.window->engine().Stop();
                else
                    first.window->close();
            }
        });
        first.start();
        ASSERT_GE(visits, pages);
    }
};

TEST_F(WindowJob, ARunClosedMidwayIsOfferedAtTheNextStartAndEndsWithTheResultOfARunNeverCut)
{
    Session whole(path("whole"), false);
    whole.window->scriptBox().setLines(script());
    whole.start();
    const QStringList expected = whole.window->resultBox().lines();
    ASSERT_EQ(expected.size(), 20);
    EXPECT_FALSE(whole.window->offerToResume());  // a run that ended leaves nothing
    EXPECT_TRUE(whole.messages.questions.isEmpty());

    for (const int cutAt : {1, 4, 12}) {
        const QString folder = path(QStringLiteral("cut-%1").arg(cutAt));
        cutRun(folder, cutAt, false);
        Session next(folder, true);
        ASSERT_TRUE(next.window->offerToResume()) << cutAt;
        EXPECT_EQ(next.messages.questions.size(), 1);
        EXPECT_EQ(next.window->scriptBox().lines(), script());
        EXPECT_TRUE(next.window->statusText().contains("Start goes on")) << next.window->statusText().toStdString();
        const qsizetype before = next.browser.navigations.size();  // the home page
        next.start();
        EXPECT_EQ(next.window->resultBox().lines(), expected) << "cut after " << cutAt << " pages";
        // The pages of the cut run are not visited again, but the one under way.
        EXPECT_LE(next.browser.navigations.size() - before, 21 - cutAt + 1) << cutAt;
        Session after(folder, true);
        EXPECT_FALSE(after.window->offerToResume()) << "offered again after it ended";
        // "Changes since last run" had the whole record of the resumed run: a run after it finds
        // nothing new or gone.
        after.window->scriptBox().setLines(script());
        after.start();
        after.window->findChild<QAction *>("ChangesSinceLastRun1")->trigger();
        auto *summary = after.window->findChild<QLabel *>("ChangesSummary");
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(summary->text().startsWith("nothing changed")) << summary->text().toStdString();
    }
}

TEST_F(WindowJob, DecliningRemovesTheRunAndAStoppedRunIsNotOffered)
{
    const QString declined = path("declined");
    cutRun(declined, 3, false);
    {
        Session next(declined, false);
        EXPECT_FALSE(next.window->offerToResume());
        EXPECT_EQ(next.messages.questions.size(), 1);
        EXPECT_TRUE(next.window->resultBox().lines().isEmpty());
    }
    Session again(declined, true);
    EXPECT_FALSE(again.window->offerToResume());
    EXPECT_TRUE(again.messages.questions.isEmpty());

    const QString stopped = path("stopped");
    cutRun(stopped, 3, true);
    Session afterStop(stopped, true);
    EXPECT_FALSE(afterStop.window->offerToResume());
    EXPECT_TRUE(afterStop.messages.questions.isEmpty());
}

} // namespace
