/*
 * Follows VisitUrl from the decision to visit through to what is recorded afterwards. The exclude
 * and only-in boxes are consulted first, then the browser's robots.txt verdict, and only then does
 * the browser navigate and the engine wait for the page. The outcome shows in the fake browser's
 * list of navigations and in the history, visited and address boxes. Shutdown must end either
 * wait, which the tests trigger from a timer that fires while VisitUrl is waiting.
 */
#include "EngineError.h"
#include "EngineFixture.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(VisitUrl, ExcludeAndOnlyInDecideWhatIsVisited)
{
    // One matching exclude line is enough to refuse, while the only-in lines must all occur in the
    // URL. An empty line therefore acts in opposite ways: it matches nothing, so as an exclude
    // line it is harmless and as an only-in line it refuses the URL.
    const struct {
        const char *name;
        QStringList exclude, only;
        const char *url;
        bool visited;
    } cases[] = {
        {"no filters", {}, {}, "http://h/abc", true},
        {"excluded", {"abc"}, {}, "http://h/abc", false},
        {"exclude is case-significant", {"abc"}, {}, "http://h/ABC", true},
        {"empty exclude line excludes nothing", {""}, {}, "http://h/x", true},
        {"second exclude line", {"zzz", "h/x"}, {}, "http://h/x", false},
        {"only-in both present", {}, {"h/", "x"}, "http://h/x", true},
        {"only-in one missing", {}, {"h/", "y"}, "http://h/x", false},
        {"only-in case-significant", {}, {"X"}, "http://h/x", false},
        {"empty only-in line refuses all", {}, {"h/", "", "x"}, "http://h/x", false},
        {"exclude wins", {"x"}, {"x"}, "http://h/x", false},
    };
    for (const auto &c : cases) {
        EngineFixture f;
        f.page(c.url);
        f.exclude.setLines(c.exclude);
        f.only.setLines(c.only);
        // Following is switched off beforehand so that the check below can tell whether the visit
        // switched it on.
        f.address.setFollowing(false);
        f.engine.VisitUrl(c.url);
        EXPECT_EQ(!f.browser.navigations.isEmpty(), c.visited) << c.name;
        EXPECT_EQ(f.history.count() > 0, c.visited) << c.name;  // a refused URL leaves no trace
        EXPECT_EQ(f.engine.IsVisited(c.url), c.visited) << c.name;
        EXPECT_EQ(f.address.following(), c.visited) << c.name;
    }
}

// robots.txt is one more filter: the filters first, then the browser's verdict, waited for
// while the site's robots.txt is read.
TEST(VisitUrl, RobotsTxtRefusesLikeAFilterAfterTheFilters)
{
    // A pending verdict costs a second question: the browser is asked once, answers that
    // robots.txt is still being read, and is asked again when that has settled, hence 2. An
    // excluded URL is not asked about at all, hence 0.
    const struct {
        const char *name;
        bool refused, pending, excluded;
        bool visited;
        int asked;  // times the browser was asked
    } cases[] = {
        {"allowed", false, false, false, true, 1},
        {"refused", true, false, false, false, 1},
        {"read first, then allowed", false, true, false, true, 2},
        {"read first, then refused", true, true, false, false, 2},
        {"the filters refuse before robots.txt is asked", false, false, true, false, 0},
    };
    for (const auto &c : cases) {
        EngineFixture f;
        const QString url = QStringLiteral("http://h/page");
        f.page(url);
        if (c.refused)
            f.browser.robotsRefused.insert(url);
        if (c.pending)
            f.browser.robotsPending.insert(url);
        if (c.excluded)
            f.exclude.setLines({"page"});
        f.engine.VisitUrl(url);
        EXPECT_EQ(f.browser.navigations, c.visited ? QStringList{url} : QStringList{}) << c.name;
        EXPECT_EQ(f.engine.IsVisited(url), c.visited) << c.name;
        EXPECT_EQ(f.browser.robotsAsked.size(), c.asked) << c.name;
    }
}

TEST(VisitUrl, ShutdownEndsAWaitForRobotsTxtWithoutAVisit)
{
    EngineFixture f;
    f.page("http://h/page");
    f.browser.robotsPending.insert("http://h/page");
    f.browser.robotsNeverSettle = true;
    // A zero timer needs a running event loop, so it fires only once VisitUrl has begun to wait.
    QTimer::singleShot(0, &f.engine, [&] { f.engine.requestShutdown(); });
    f.engine.VisitUrl("http://h/page");
    EXPECT_TRUE(f.browser.navigations.isEmpty());
}

TEST(VisitUrl, ARedirectedVisitRecordsTheLoadedDocumentsFirstThenTheRequestedUrl)
{
    EngineFixture f;
    f.page("http://h/old").redirectTo = "http://h/new";
    f.page("http://h/new").frames = {"http://h/frame"};
    f.engine.VisitUrl("http://h/old");
    // The frame comes before the page that contains it, and the address that was asked for comes
    // last.
    const QStringList expected = {"http://h/frame", "http://h/new", "http://h/old"};
    EXPECT_EQ(f.history.lines(), expected);
    EXPECT_EQ(f.visited.lines(), expected);
    EXPECT_EQ(f.address.text(), "http://h/new");
    // The lookup ignores case in the whole URL, the path included, unlike the exclude and only-in
    // filters.
    EXPECT_TRUE(f.engine.IsVisited("HTTP://h/OLD"));
    EXPECT_TRUE(f.browser.silent);
}

TEST(VisitUrl, ANavigateErrorComesOutAfterTheWaitWithoutRecording)
{
    EngineFixture f;
    f.browser.failingNavigate.insert("bad:url");
    EXPECT_THROW(f.engine.VisitUrl("bad:url"), EngineError);
    // The error must leave VisitUrl before anything is recorded, so a failed URL does not count as
    // visited.
    EXPECT_EQ(f.history.count(), 0);
    EXPECT_EQ(f.visited.count(), 0);
}

TEST(VisitUrl, DownloadsAreCancelledAndTheWaitEnds)
{
    EngineFixture f;
    f.page("http://h/page");
    f.engine.VisitUrl("http://h/page");
    f.browser.pages["http://h/file.zip"].download = true;
    f.engine.VisitUrl("http://h/file.zip");
    EXPECT_EQ(f.browser.downloadsCancelled, 1);
    EXPECT_EQ(f.browser.LocationURL(), "http://h/page");
    // The cancelled download leaves the earlier page in the browser, so that page is recorded a
    // second time as the loaded document, followed by the requested file.
    EXPECT_EQ(f.history.lines(), (QStringList{"http://h/page", "http://h/page", "http://h/file.zip"}));
}

TEST(VisitUrl, ShutdownEndsAWaitThatWouldNeverEnd)
{
    EngineFixture f;
    f.page("http://h/slow").hangs = true;
    QTimer::singleShot(0, &f.engine, [&] { f.engine.requestShutdown(); });
    f.engine.VisitUrl("http://h/slow");
    EXPECT_TRUE(f.engine.shuttingDown());
    // The page is still incomplete, which shows that the shutdown ended the wait and not a
    // finished load.
    EXPECT_NE(f.browser.ReadyState(), Browser::kReadyStateComplete);
}

} // namespace
