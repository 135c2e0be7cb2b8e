// The shown page's state, fed with the events Chromium and the browser send, without Chromium:
// what each event means in each state, and what is left of a load when the next one begins.

#include "QtPrinters.h"
#include "ShownPage.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

using State = ShownPage::State;
using Document = ShownPage::Document;
using Request = ShownPage::Request;
using Mover = ShownPage::Mover;
using Start = ShownPage::Start;
using End = ShownPage::End;

QUrl at(const char *path)
{
    return QUrl(QStringLiteral("http://site.test") + QLatin1String(path));
}

// The state in a line: the state, the load's address and progress, the document, and what is
// kept besides.
std::string describe(const ShownPage &page)
{
    static const char *const states[] = {"Idle", "OwnNavigation", "Asked", "Jump", "TakenAhead", "Own"};
    static const char *const documents[] = {"no document", "readable", "suspect", "unreadable"};
    QStringList parts{QLatin1String(states[int(page.state())])};
    const ShownPage::Load &load = page.load();
    if (!load.url.isEmpty())
        parts << load.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (load.started)
        parts << QStringLiteral("started");
    if (load.committed)
        parts << QStringLiteral("committed");
    if (!load.jumpTarget.isEmpty())
        parts << QStringLiteral("until ") + load.jumpTarget.fragment();
    if (!load.superseded.isEmpty())
        parts << QStringLiteral("superseding ") + load.superseded.path();
    parts << QLatin1String(documents[int(page.document())]);
    if (page.staleEndDue())
        parts << QStringLiteral("stale end due");
    if (page.rendererGone())
        parts << QStringLiteral("renderer gone");
    return parts.join(QStringLiteral(", ")).toStdString();
}

class ShownPageTest : public testing::Test {
protected:
    // A finished load of path: the page shows its document.
    void shown(const char *path)
    {
        page.navigate(at(path), Request::Load);
        page.loadStarted(at(path));
        page.urlChanged(at(path));
        ASSERT_EQ(page.loadEnded(at(path), false), End::Finished);
        page.finish(ShownPage::Report{at(path).toString()}, timings);
    }
    // The page has started a load of its own, as a link, a form or a script does.
    void ownLoad(const char *path)
    {
        ASSERT_TRUE(page.acceptNavigation(at(path), Mover::Page));
        ASSERT_EQ(page.loadStarted(at(path)), Start::Began);
    }

    ShownPage page;
    BrowserTimings timings;
};

TEST_F(ShownPageTest, ALoadNavigateAskedForRunsFromTheRequestToItsReport)
{
    EXPECT_EQ(describe(page), "Idle, no document");
    page.navigate(at("/a"), Request::Load);
    EXPECT_TRUE(page.loading());
    EXPECT_EQ(describe(page), "Asked, /a, no document");
    EXPECT_EQ(page.loadStarted(at("/a")), Start::Continued);  // timed from the Navigate
    EXPECT_EQ(page.acceptNavigation(at("/b"), Mover::Redirect), true);
    EXPECT_EQ(page.loadStarted(at("/b")), Start::Continued);  // Chromium's address from now on
    EXPECT_EQ(describe(page), "Asked, /b, started, no document");
    EXPECT_FALSE(page.urlChanged(at("/b")));
    EXPECT_EQ(describe(page), "Asked, /b, started, committed, readable");
    EXPECT_EQ(page.loadEnded(at("/b"), false), End::Finished);
    page.finish(ShownPage::Report{at("/b").toString(), QString(), 404}, timings);
    EXPECT_EQ(describe(page), "Idle, readable");
    EXPECT_FALSE(page.loading());
    EXPECT_EQ(page.errorStatus(), 404);
    EXPECT_EQ(timings.loads, 1);
    EXPECT_EQ(timings.committedLoads, 1);

    // An end reported with nothing under way is reported; a stop is not.
    EXPECT_EQ(page.loadEnded(at("/b"), true), End::Ignored);
    EXPECT_EQ(page.loadEnded(at("/b"), false), End::Finished);
    page.finish(std::nullopt, timings);
    EXPECT_EQ(timings.loads, 1);  // no load was under way
}

// Navigations of the page's own (links, forms, scripts) must not displace the document a load
// Navigate asked for before it has come; the browser's own loads and redirects go ahead.
TEST_F(ShownPageTest, ThePageMayNotSendItselfElsewhereBeforeTheLoadAskedForHasItsDocument)
{
    const struct {
        const char *state;
        std::function<void(ShownPage &)> reach;
        bool accepted;
        const char *after;
    } cases[] = {
        {"nothing under way", [](ShownPage &) {}, true, "OwnNavigation, /own, no document"},
        {"a load asked for", [](ShownPage &p) { p.navigate(at("/a"), Request::Load); }, false,
         "Asked, /a, no document"},
        {"a load asked for, started", [](ShownPage &p) {
             p.navigate(at("/a"), Request::Load);
             p.loadStarted(at("/a"));
         }, false, "Asked, /a, started, no document"},
        {"a load asked for, its document come", [](ShownPage &p) {
             p.navigate(at("/a"), Request::Load);
             p.loadStarted(at("/a"));
             p.urlChanged(at("/a"));
         }, true, "Asked, /a, started, committed, readable"},
        {"a jump", [](ShownPage &p) { p.navigate(at("/a#x"), Request::Jump); }, false,
         "Jump, /a#x, until x, no document"},
        {"a page loaded ahead taken", [](ShownPage &p) { p.navigate(at("/a"), Request::Ahead); }, false,
         "TakenAhead, /a, started, no document"},
        {"a load of the page's own", [](ShownPage &p) {
             p.acceptNavigation(at("/first"), Mover::Page);
             p.loadStarted(at("/first"));
         }, true, "Own, /first, started, no document"},
    };
    for (const auto &c : cases) {
        ShownPage page;
        c.reach(page);
        EXPECT_EQ(page.acceptNavigation(at("/own"), Mover::Page), c.accepted) << c.state;
        EXPECT_EQ(describe(page), c.after) << c.state;
        EXPECT_TRUE(page.acceptNavigation(at("/typed"), Mover::Browser)) << c.state;
        EXPECT_EQ(describe(page), c.after) << c.state;
    }
    // A redirect with no load under way is the page sending itself on.
    ShownPage page;
    EXPECT_TRUE(page.acceptNavigation(at("/on"), Mover::Redirect));
    EXPECT_EQ(describe(page), "OwnNavigation, /on, no document");
    EXPECT_FALSE(page.loading());  // ReadyState stays complete until Chromium reports a start
}

TEST_F(ShownPageTest, ALoadOfThePagesOwnIsTimedFromItsStartAndEndsAsAnyLoad)
{
    shown("/a");
    ownLoad("/form");
    EXPECT_EQ(describe(page), "Own, /form, started, readable");
    EXPECT_TRUE(page.loading());
    EXPECT_TRUE(page.ownLoadUnderWay());
    EXPECT_FALSE(page.urlChanged(at("/form")));
    EXPECT_EQ(page.loadStarted(at("/results")), Start::Continued);  // it moved on by itself
    EXPECT_EQ(page.loadEnded(at("/results"), false), End::Finished);
    page.finish(ShownPage::Report{at("/results").toString()}, timings);
    EXPECT_EQ(describe(page), "Idle, readable");
    EXPECT_FALSE(page.ownLoadUnderWay());
    EXPECT_EQ(timings.loads, 2);
}

// Chromium reports the start and end of the page's own load that a Navigate cut short in any
// order around those of the load asked for: only the load asked for ends the wait.
TEST_F(ShownPageTest, ReportsOfALoadOfThePagesOwnThatNavigateSupersededAreNotTheNewLoads)
{
    const struct {
        const char *name;
        bool ownStarted;  // Chromium reported the page's own load started before the Navigate
        const char *asked;
        QStringList reports;  // "start PATH", "stop PATH" or "end PATH", in the order they come
        QStringList verdicts;
    } cases[] = {
        {"own start late, then its stop", false, "/b", {"start /own", "stop /own", "start /b", "end /b"},
         {"ignored", "ignored", "continued", "finished"}},
        {"own stop after the new start", true, "/b", {"start /b", "stop /own", "end /b"},
         {"continued", "ignored", "finished"}},
        {"own stop before the new start", true, "/b", {"stop /own", "start /b", "end /b"},
         {"ignored", "continued", "finished"}},
        {"own end, as if it had finished", true, "/b", {"end /own", "start /b", "end /b"},
         {"ignored", "continued", "finished"}},
        {"the very address the page was loading", true, "/own", {"stop /own", "start /own", "end /own"},
         {"ignored", "continued", "finished"}},
        // Chromium folds the load asked for into the page's own (no start of its own) and may drop
        // both: the load asked for is asked for again, once.
        {"the load asked for dropped with the page's own", true, "/b", {"stop /b", "end /b"},
         {"retry", "finished"}},
        {"dropped again", true, "/b", {"stop /b", "stop /b"}, {"retry", "stopped"}},
        {"dropped once started", true, "/b", {"start /b", "stop /b"}, {"continued", "stopped"}},
    };
    for (const auto &c : cases) {
        ShownPage page;
        page.acceptNavigation(at("/own"), Mover::Page);
        if (c.ownStarted)
            page.loadStarted(at("/own"));
        page.navigate(at(c.asked), Request::Load);
        EXPECT_EQ(describe(page), QStringLiteral("Asked, %1, superseding /own, no document").arg(c.asked).toStdString())
            << c.name;
        QStringList verdicts;
        for (const QString &report : c.reports) {
            const QStringList parts = report.split(u' ');
            const QUrl url = at(parts[1].toLatin1().constData());
            if (parts[0] == u"start") {
                const Start start = page.loadStarted(url);
                verdicts << (start == Start::Ignored ? "ignored" : start == Start::Began ? "began" : "continued");
            } else {
                const End end = page.loadEnded(url, parts[0] == u"stop");
                verdicts << (end == End::Ignored   ? "ignored"
                             : end == End::Stopped ? "stopped"
                             : end == End::Retry   ? "retry"
                                                   : "finished");
            }
        }
        EXPECT_EQ(verdicts, c.verdicts) << c.name;
    }
}

TEST_F(ShownPageTest, AJumpIsOverWhenTheAddressShowsItsFragmentAndLeavesNothingForTheNextLoad)
{
    shown("/a");
    page.navigate(at("/a#part"), Request::Jump);
    EXPECT_TRUE(page.loading());
    EXPECT_FALSE(page.urlChanged(at("/a#other")));  // the page moved elsewhere itself
    EXPECT_TRUE(page.urlChanged(at("/a#part")));
    page.finish(std::nullopt, timings);
    EXPECT_EQ(describe(page), "Idle, readable");

    // A load asked for while a jump is under way is no jump: the jump landing late does not end
    // it (it would end without a report, and the late end of the load would report it after the
    // wait).
    page.navigate(at("/a#late"), Request::Jump);
    page.navigate(at("/b"), Request::Load);
    EXPECT_EQ(describe(page), "Asked, /b, readable");
    EXPECT_FALSE(page.urlChanged(at("/a#late")));
    EXPECT_EQ(page.state(), State::Asked);
}

// A Navigate while the page's own load is under way, its document come already, begins a load
// whose document has yet to come: the old page may not displace it, and a timeout finds the new
// document missing.
TEST_F(ShownPageTest, ALoadAskedForDuringAnotherBeginsWithoutADocument)
{
    shown("/a");
    ownLoad("/script-moved");
    page.urlChanged(at("/script-moved"));
    EXPECT_EQ(describe(page), "Own, /script-moved, started, committed, readable");
    page.navigate(at("/b"), Request::Load);
    EXPECT_EQ(describe(page), "Asked, /b, superseding /script-moved, readable");
    EXPECT_FALSE(page.acceptNavigation(at("/again"), Mover::Page));
    EXPECT_FALSE(page.load().committed);  // what a timeout reads
}

TEST_F(ShownPageTest, TheEndOfALoadStoppedHereIsNotTheEndOfTheNextOne)
{
    const struct {
        const char *name;
        bool started;
        bool pageLoading;
        bool staleEnd;
    } stops[] = {
        {"started", true, false, true},
        {"not started, the page still loading", false, true, true},
        {"not started, nothing loading", false, false, false},  // Chromium will report nothing
    };
    for (const auto &s : stops) {
        ShownPage page;
        BrowserTimings timings;
        page.navigate(at("/a"), Request::Load);
        if (s.started)
            page.loadStarted(at("/a"));
        page.stopping(s.pageLoading);
        page.finish(std::nullopt, timings);
        EXPECT_EQ(page.staleEndDue(), s.staleEnd) << s.name;
        page.navigate(at("/b"), Request::Load);
        EXPECT_EQ(page.loadEnded(at("/a"), true), s.staleEnd ? End::Ignored : End::Stopped) << s.name;
        EXPECT_FALSE(page.staleEndDue()) << s.name;
    }

    // Chromium may fold the new load into the stopped one and report only the new one's end.
    page.navigate(at("/a"), Request::Load);
    page.loadStarted(at("/a"));
    page.stopping(false);
    page.finish(std::nullopt, timings);
    page.navigate(at("/b"), Request::Load);
    EXPECT_EQ(page.loadEnded(at("/b"), false), End::Finished);

    // A start of the new load means the old one's end has come or will not.
    page.finish(std::nullopt, timings);
    page.stopping(true);
    page.navigate(at("/c"), Request::Load);
    page.loadStarted(at("/c"));
    EXPECT_FALSE(page.staleEndDue());
}

TEST_F(ShownPageTest, TheStartGraceAndADownloadEndOnlyTheLoadTheyBelongTo)
{
    const struct {
        const char *name;
        std::function<void(ShownPage &)> reach;
        bool pageLoading;
        bool neverStarted;
        bool download;
    } cases[] = {
        {"nothing under way", [](ShownPage &) {}, false, false, false},
        {"asked, not started", [](ShownPage &p) { p.navigate(at("/a"), Request::Load); }, false, true, false},
        {"asked, not started, the page loading", [](ShownPage &p) { p.navigate(at("/a"), Request::Load); }, true,
         false, false},
        {"asked, started", [](ShownPage &p) {
             p.navigate(at("/a"), Request::Load);
             p.loadStarted(at("/a"));
         }, false, false, true},
        {"asked, started, the page loading", [](ShownPage &p) {
             p.navigate(at("/a"), Request::Load);
             p.loadStarted(at("/a"));
         }, true, false, false},
        {"the page's own", [](ShownPage &p) {
             p.acceptNavigation(at("/a"), Mover::Page);
             p.loadStarted(at("/a"));
         }, false, false, true},
        // The download of the load before the visit's, asked about late: the page loaded ahead
        // is the visit's load, not the page shown.
        {"a page loaded ahead taken", [](ShownPage &p) { p.navigate(at("/a"), Request::Ahead); }, false, false,
         false},
    };
    for (const auto &c : cases) {
        ShownPage page;
        c.reach(page);
        EXPECT_EQ(page.neverStarted(c.pageLoading), c.neverStarted) << c.name;
        EXPECT_EQ(page.endedAsDownload(c.pageLoading), c.download) << c.name;
    }
}

TEST_F(ShownPageTest, ARendererThatEndsTakesTheDocumentOrTheLoadWithIt)
{
    const struct {
        const char *name;
        std::function<void(ShownPage &)> reach;
        ShownPage::RendererEnd verdict;
        bool staleEnd;
    } cases[] = {
        {"no document yet", [](ShownPage &) {}, ShownPage::RendererEnd::Nothing, false},
        {"a document shown", [](ShownPage &p) {
             BrowserTimings t;
             p.navigate(at("/a"), Request::Load);
             p.urlChanged(at("/a"));
             p.finish(ShownPage::Report{at("/a").toString()}, t);
         }, ShownPage::RendererEnd::DocumentLost, false},
        {"a load not started", [](ShownPage &p) { p.navigate(at("/a"), Request::Load); },
         ShownPage::RendererEnd::LoadOver, false},
        {"a load started", [](ShownPage &p) {
             p.navigate(at("/a"), Request::Load);
             p.loadStarted(at("/a"));
         }, ShownPage::RendererEnd::LoadOver, true},
        {"a page loaded ahead taken", [](ShownPage &p) { p.navigate(at("/a"), Request::Ahead); },
         ShownPage::RendererEnd::Nothing, false},
    };
    for (const auto &c : cases) {
        ShownPage page;
        c.reach(page);
        EXPECT_EQ(page.rendererEnded(), c.verdict) << c.name;
        EXPECT_TRUE(page.rendererGone()) << c.name;
        EXPECT_EQ(page.staleEndDue(), c.staleEnd) << c.name;
    }

    // The reason it was ended for holds until a load starts a new renderer.
    page.setRendererEndReason(QStringLiteral("memory"));
    page.rendererEnded();
    EXPECT_EQ(page.rendererEndReason(), "memory");
    page.navigate(at("/b"), Request::Load);
    EXPECT_TRUE(page.rendererGone());
    page.loadStarted(at("/b"));
    EXPECT_FALSE(page.rendererGone());
    EXPECT_EQ(page.rendererEndReason(), QString());
    // A document that loaded has a renderer holding it.
    page.rendererEnded();
    EXPECT_EQ(page.loadEnded(at("/b"), false), End::Finished);
    EXPECT_FALSE(page.rendererGone());
}

TEST_F(ShownPageTest, APageLoadedAheadIsTheVisitsLoadAndThePageShownIsOnItsWayOut)
{
    shown("/a");
    page.finish(ShownPage::Report{at("/a").toString(), QStringLiteral("broken")}, timings);
    page.navigate(at("/b"), Request::Ahead);
    EXPECT_EQ(describe(page), "TakenAhead, /b, started, unreadable");
    // The page shown may still report what it did; none of it is the visit's.
    EXPECT_EQ(page.loadStarted(at("/old")), Start::Ignored);
    EXPECT_EQ(page.loadEnded(at("/old"), false), End::Ignored);
    EXPECT_FALSE(page.urlChanged(at("/old")));
    page.stopping(true);
    EXPECT_FALSE(page.staleEndDue());  // its load goes with the page loaded ahead
    EXPECT_EQ(describe(page), "TakenAhead, /b, started, unreadable");

    page.aheadShown(at("/b-landed"));
    EXPECT_EQ(describe(page), "Asked, /b-landed, started, committed, readable");
    EXPECT_TRUE(page.acceptNavigation(at("/c"), Mover::Page));  // its document has come
    EXPECT_EQ(page.loadEnded(at("/b-landed"), false), End::Finished);
    page.finish(ShownPage::Report{at("/b-landed").toString()}, timings);
    EXPECT_EQ(timings.loads, 2);  // the report on a page with no load under way is no load
    EXPECT_EQ(timings.committedLoads, 2);

    // One that cannot serve the visit: the page shown loads the address afresh.
    page.navigate(at("/d"), Request::Ahead);
    page.aheadUnusable();
    EXPECT_EQ(describe(page), "Asked, /d, readable");
    EXPECT_EQ(page.loadStarted(at("/d")), Start::Continued);

    // A page loaded ahead for the first visit brings no document of the page shown before.
    ShownPage fresh;
    fresh.navigate(at("/e"), Request::Ahead);
    fresh.aheadShown(at("/e"), true);
    EXPECT_EQ(describe(fresh), "Asked, /e, started, committed, no document, renderer gone");
}

TEST_F(ShownPageTest, TheDocumentIsWhatTheLastReportSaidUntilItIsFoundOtherwise)
{
    const struct {
        ShownPage::Report report;
        Document document;
        int errorStatus;
    } reports[] = {
        {{QStringLiteral("u"), QString(), 0, false}, Document::Readable, 0},
        {{QStringLiteral("u"), QString(), 404, false}, Document::Readable, 404},
        {{QStringLiteral("u"), QString(), 0, true}, Document::Suspect, 0},
        {{QStringLiteral("u"), QStringLiteral("failed"), 500, false}, Document::Unreadable, 0},
        {{QStringLiteral("u"), QStringLiteral("failed"), 0, true}, Document::Unreadable, 0},
    };
    for (const auto &r : reports) {
        page.navigate(at("/a"), Request::Load);
        page.finish(r.report, timings);
        EXPECT_EQ(page.document(), r.document) << r.report.errorStatus << r.report.suspect;
        EXPECT_EQ(page.errorStatus(), r.errorStatus);
    }

    // Unreadable is told once.
    page.navigate(at("/a"), Request::Load);
    page.finish(ShownPage::Report{QStringLiteral("u")}, timings);
    EXPECT_TRUE(page.markUnreadable());
    EXPECT_FALSE(page.markUnreadable());
    EXPECT_EQ(page.document(), Document::Unreadable);
    page.answered();
    EXPECT_EQ(page.document(), Document::Unreadable);

    // A suspect page that answers, or is asked by a Navigate, is suspect no more.
    for (const bool byNavigate : {false, true}) {
        page.navigate(at("/a"), Request::Load);
        page.finish(ShownPage::Report{QStringLiteral("u"), QString(), 0, true}, timings);
        if (byNavigate) {
            EXPECT_TRUE(page.takeSuspicion());
            EXPECT_FALSE(page.takeSuspicion());
        } else {
            page.answered();
        }
        EXPECT_EQ(page.document(), Document::Readable) << byNavigate;
    }
}

} // namespace
