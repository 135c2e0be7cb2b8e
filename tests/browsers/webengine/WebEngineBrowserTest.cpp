// The WebEngine browser against pages served on 127.0.0.1: what only this engine does (scripts,
// renderers, pages loaded ahead in pages of their own, Chromium's reports). The Browser tests both
// engines run are in tests/browsers/BrowserTest.cpp.

#include "EngineUnderTest.h"
#include "ErrorMessage.h"
#include "EventWait.h"
#include "PageText.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <signal.h>

namespace {

class WebEngineBrowserTest : public BrowserFixture<WebEngine> {
protected:
    static bool requested(const QString &path) { return s_site->requests(path) > 0; }
};

// The source is the document as it stands, serialised.
TEST_F(WebEngineBrowserTest, PageSourceIsTheSerialisedDocument)
{
    for (const char *page : {"/cp1252.html", "/latin1.html"}) {
        visit(url(QString::fromUtf8(page)));
        EXPECT_TRUE(source().startsWith(QStringLiteral("<!DOCTYPE html>\n<html>"))) << source().left(40).toStdString();
    }
}

// A file control refuses a value: the page's script error is the message.
TEST_F(WebEngineBrowserTest, AScriptErrorInThePageIsTheDocumentCallsError)
{
    visit(url("/fileinput.html"));
    const QString message = errorMessageOf([this] { browser().setFormControlValue("f", "x"); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Script error in the page: "))) << message.toStdString();
}

// The text is read with the links, which the crawl's next step (a links() call before anything
// else happens) takes without a call of its own; after anything else they are read afresh.
TEST_F(WebEngineBrowserTest, PageTextBringsTheLinksForTheNextStepOnly)
{
    const QString added = url("/added.html");
    const QString addLink = QStringLiteral("var a = document.createElement('a'); a.href = '%1'; "
                                           "document.body.appendChild(a); 1").arg(added);
    const struct {
        const char *between;
        std::function<void(WebEngineBrowser &)> step;
        bool calls;  // links() makes a document call of its own
        bool addsLink;
    } cases[] = {
        {"nothing", [](WebEngineBrowser &) {}, false, false},
        {"a links call", [](WebEngineBrowser &b) { b.links(); }, true, false},
        {"a source call", [](WebEngineBrowser &b) { b.pageSource(); }, true, false},
        {"events, during which the page changed",
         [&](WebEngineBrowser &b) {
             bool done = false;
             b.page()->runJavaScript(addLink, [&](const QVariant &) { done = true; });
             ASSERT_TRUE(waitUntil([&] { return done; }, kWaitMs));
         },
         true, true},
    };
    for (const auto &c : cases) {
        visit(url("/links.html"));
        ASSERT_TRUE(browser().pageText()) << c.between;
        c.step(browser());
        const int calls = browser().timings().documentCalls;
        QStringList expected = s_site->linksPageLinks();
        if (c.addsLink)
            expected.append(added);
        EXPECT_EQ(browser().links(), expected) << c.between;
        EXPECT_EQ(browser().timings().documentCalls, calls + (c.calls ? 1 : 0)) << c.between;
    }
    // A visit in between: the links are the new page's.
    visit(url("/links.html"));
    ASSERT_TRUE(browser().pageText());
    visit(url("/after.html"));
    EXPECT_EQ(browser().links(), QStringList());
}

TEST_F(WebEngineBrowserTest, LoadWhoseRendererDiesIsReportedCompleteAndTheNextLoadWorks)
{
    visit(url("/after.html"));
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    browser().Navigate(url("/hang.html"));
    ASSERT_TRUE(waitUntil([this] { return requested("/hang.html"); }, kWaitMs));
    const qint64 renderer = browser().page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ::kill(pid_t(renderer), SIGKILL);  // this test's own renderer process, as a crash would end it
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(completed(), (QStringList{url("/after.html"), url("/hang.html")}));
    // Nobody is left to answer for the document until a page is loaded again.
    EXPECT_EQ(browser().links(), QStringList());
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable.at(0).at(0).toString(), url("/hang.html"));
    visit(url("/landing.html"));
    EXPECT_EQ(completed().last(), url("/landing.html"));
    EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("landing-marker")));
}

TEST_F(WebEngineBrowserTest, PopUpsOpenNothing)
{
    QSignalSpy windows(browser().page(), &QWebEnginePage::newWindowRequested);
    visit(url("/hostile/popups.html"));
    EXPECT_EQ(browser().page()->title(), "opened 0");
    EXPECT_EQ(windows.size(), 0);
    EXPECT_EQ(browser().links().size(), 3);
}

// A page that sends itself elsewhere while the engine navigates: the end of the page's own load
// must not end the wait for the one asked for, whichever comes first.
TEST_F(WebEngineBrowserTest, ThePagesOwnLoadNeverEndsTheWaitForTheOneAskedFor)
{
    for (int round = 0; round < 3; ++round) {
        TestSite site;  // a fresh server each round: its held page is released at the end of a round
        visit(site.url("/hostile/selfnav.html"));
        ASSERT_TRUE(waitUntil([&] { return site.requests("/hostile/slow.html") > 0; }, kWaitMs));
        const int before = int(completed().size());
        browser().Navigate(site.url("/landing.html"));
        site.server().release();  // the page's own load may now end too, racing the one asked for
        ASSERT_TRUE(waitComplete());
        EXPECT_EQ(completed().mid(before), QStringList{site.url("/landing.html")}) << round;
        EXPECT_EQ(browser().LocationURL(), site.url("/landing.html")) << round;
        EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("landing-marker"))) << round;
    }
}

// Lookahead: a page loaded ahead is taken by the visit it was loaded for, which reports exactly
// what a fresh load reports, and is requested once.
TEST_F(WebEngineBrowserTest, APageLoadedAheadIsShownByItsVisitAsAFreshLoadWouldBe)
{
    WebBrowserSettings settings;
    settings.parallel = 4;
    makeBrowser(settings);
    QSignalSpy shown(&browser(), &WebEngineBrowser::shownPageChanged);
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    visit(url("/after.html"));
    const QStringList ahead = {url("/redirect"), url("/crawl/a.html"), url("/hostile/loop")};
    browser().hintUpcoming(ahead);
    EXPECT_EQ(browser().backgroundAddresses(), ahead);
    // Loaded ahead, or still loading when the visit comes: both are taken.
    ASSERT_TRUE(waitUntil([&] { return s_site->requests("/landing.html") > 0; }, kWaitMs));
    const int before = int(completed().size());
    for (const QString &address : ahead)
        visit(address);
    EXPECT_EQ(completed().mid(before), (QStringList{url("/landing.html"), url("/crawl/a.html"), url("/hostile/loop")}));
    EXPECT_EQ(browser().timings().aheadTaken, 3);  // no visit loaded its address afresh
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(browser().LocationURL(), url("/hostile/loop"));
    EXPECT_EQ(unreadable.size(), 1);  // the redirect loop, named at its visit
    EXPECT_EQ(browser().links(), QStringList());
    visit(url("/crawl/a.html#again"));  // and the page shown goes on as any page
    EXPECT_TRUE(browser().backgroundAddresses().isEmpty());
}

TEST_F(WebEngineBrowserTest, HintsAreCappedReplacedAndDroppedAndADownloadAheadIsOfferedAtItsVisit)
{
    WebBrowserSettings settings;
    settings.parallel = 3;  // two pages ahead, the shown page's own load the third
    makeBrowser(settings);
    QSignalSpy offered(&browser(), &Browser::FileDownload);
    QObject::connect(&browser(), &Browser::FileDownload, [](bool *cancel) { *cancel = true; });
    visit(url("/after.html"));
    browser().hintUpcoming({url("/download.bin"), "mailto:x@y.z", url("/landing.html"), url("/form.html")});
    EXPECT_EQ(browser().backgroundAddresses(), (QStringList{url("/download.bin"), url("/landing.html")}));
    ASSERT_TRUE(waitUntil([&] { return s_site->requests("/download.bin") > 0; }, kWaitMs));
    const int before = int(completed().size());
    visit(url("/download.bin"));
    ASSERT_TRUE(offered.size() == 1 || offered.wait(kWaitMs));
    EXPECT_EQ(offered.size(), 1);
    EXPECT_EQ(completed().size(), before);  // no document, the page as it was
    EXPECT_EQ(browser().LocationURL(), url("/after.html"));
    browser().hintUpcoming({url("/form.html")});
    EXPECT_EQ(browser().backgroundAddresses(), QStringList{url("/form.html")});
    browser().hintUpcoming({});
    EXPECT_TRUE(browser().backgroundAddresses().isEmpty());
    visit(url("/landing.html"));
    EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("landing-marker")));
}

// A visit to a page loaded ahead must never wait out the page timeout. A page let go serves a
// later load ahead; when it still holds the document that load asks for (shown before, or
// reached by a redirect), loading another fragment of it there is a jump within the page, which
// Chromium reports as no load. Each case ends with visits that must complete as fresh loads do.
TEST_F(WebEngineBrowserTest, NoVisitWaitsOutTheTimeoutWhenAPageUsedBeforeHoldsItsDocument)
{
    struct Case {
        const char *name;
        QStringList firstHints;   // loaded ahead and visited in order; the pages let go serve the next hint
        QString reused;           // hinted next: its document is held by a page let go
    };
    const Case cases[] = {
        {"another fragment of a page shown before", {"/crawl/a.html#one", "/crawl/c.html"}, "/crawl/a.html#two"},
        {"a page reached by a redirect", {"/redirect", "/crawl/d.html"}, "/landing.html#part"},
        {"the same fragment again", {"/crawl/e.html#x", "/crawl/index.html"}, "/crawl/e.html#x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WebBrowserSettings settings;
        settings.parallel = 3;
        settings.pageTimeoutMs = 20000;  // a stall shows as a timeout, well within the wait
        makeBrowser(settings);
        QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
        visit(url("/after.html"));
        QStringList first;
        for (const QString &path : c.firstHints)
            first.append(url(path));
        browser().hintUpcoming(first);
        for (const QString &address : first)
            visit(address);
        browser().hintUpcoming({url(c.reused)});
        const int before = int(completed().size());
        visit(url(c.reused));
        EXPECT_EQ(completed().mid(before), QStringList{url(c.reused)});
        EXPECT_EQ(browser().LocationURL(), url(c.reused));
        EXPECT_EQ(unreadable.size(), 0) << (unreadable.isEmpty() ? std::string() : unreadable.first().at(1).toString().toStdString());
    }
}

TEST_F(WebEngineBrowserTest, ADocumentIsLoadedAheadOnceWhateverItsFragments)
{
    WebBrowserSettings settings;
    settings.parallel = 4;
    makeBrowser(settings);
    visit(url("/after.html"));
    browser().hintUpcoming({url("/crawl/a.html#one"), url("/crawl/a.html#two"), url("/after.html#top"),
                            url("/crawl/c.html"), url("/crawl/a.html"), url("/crawl/d.html")});
    EXPECT_EQ(browser().backgroundAddresses(),
              (QStringList{url("/crawl/a.html#one"), url("/crawl/c.html"), url("/crawl/d.html")}));
    // The walk goes on: a fragment jump, a page loaded ahead, a fresh load of a fragment of a
    // document loaded ahead for another; each ends as it would one page at a time.
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    const int before = int(completed().size());
    for (const char *path : {"/crawl/a.html#one", "/crawl/a.html#two", "/crawl/c.html", "/crawl/d.html#end"})
        visit(url(path));
    EXPECT_EQ(completed().mid(before), (QStringList{url("/crawl/a.html#one"), url("/crawl/c.html"),
                                                         url("/crawl/d.html#end")}));
    EXPECT_EQ(browser().LocationURL(), url("/crawl/d.html#end"));
    EXPECT_EQ(unreadable.size(), 0);
}

// A page that reloads itself at once is read as a whole document every time, never as the empty
// beginning of the next one, and never counted unreadable.
TEST_F(WebEngineBrowserTest, APageThatReloadsItselfIsReadWhole)
{
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    const QString mail = QStringLiteral("mailto:reload@hostile.test");
    for (int i = 0; i < 10; ++i) {
        visit(i % 2 ? url("/hostile/reload.html") : url("/hostile/reload.html#again"));
        EXPECT_TRUE(browser().links().contains(mail)) << "read " << i;
        EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(mail)) << "read " << i;
        visit(url("/after.html"));
    }
    EXPECT_EQ(unreadable.size(), 0) << (unreadable.isEmpty() ? std::string() : unreadable.first().at(1).toString().toStdString());
}

// A renderer that takes more than the page memory allows is ended, whether its page is shown or
// loading ahead; the page cannot be read and says why, and the next page loads.
TEST_F(WebEngineBrowserTest, ARendererAboveThePageMemoryIsEndedAndTheNextPageLoads)
{
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "loaded ahead" : "shown");
        WebBrowserSettings settings;
        settings.parallel = 3;
        settings.pageMemoryMb = 300;
        settings.pageTimeoutMs = 0;  // only the memory limit can end it
        makeBrowser(settings);
        QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
        visit(url("/after.html"));
        if (ahead)
            browser().hintUpcoming({url("/hostile/endless.html"), url("/landing.html")});
        visit(url("/hostile/endless.html"));
        ASSERT_EQ(unreadable.size(), 1);
        EXPECT_EQ(unreadable.first().at(0).toString(), url("/hostile/endless.html"));
        EXPECT_EQ(unreadable.first().at(1).toString(), QStringLiteral("the page used more than 300 MB of memory"));
        EXPECT_EQ(browser().links(), QStringList());
        visit(url("/landing.html"));
        EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("landing-marker")));
    }
}

// Pages loaded ahead that each keep within the page memory, yet together with the rest take
// more than the renderers' budget: they give way, and each is loaded afresh by its visit and
// read whole, as one page at a time reads it.
TEST_F(WebEngineBrowserTest, PagesLoadedAheadGiveWayWhenTheRenderersTakeMoreThanTheirBudget)
{
    WebBrowserSettings settings;
    settings.parallel = 3;
    settings.pageMemoryMb = 400;  // a budget of 400 MB and 32 a renderer: two hoards of 250 exceed it
    settings.pageTimeoutMs = 0;
    makeBrowser(settings);
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    visit(url("/after.html"));
    // The second on another site: loaded afresh after the first, it gets a renderer of its own, as
    // it would one page at a time (in the first one's, that one's memory might not be freed yet).
    const QStringList hoards = {url("/hostile/hoard.html?mb=250"),
                                url("/hostile/hoard.html?mb=250").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"))};
    browser().hintUpcoming(hoards);
    ASSERT_TRUE(waitUntil([&] { return browser().timings().aheadLetGo > 0; }, kWaitMs));
    for (const QString &hoard : hoards) {
        visit(hoard);
        EXPECT_EQ(completed().last(), hoard);
        EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("hoard-marker"))) << hoard.toStdString();
        EXPECT_TRUE(browser().links().contains(QStringLiteral("mailto:hoard@hostile.test")));
    }
    EXPECT_EQ(unreadable.size(), 0) << (unreadable.isEmpty() ? std::string() : unreadable.first().at(1).toString().toStdString());
}

// Chromium asks about a download a second or so after the load that turned into it stopped. A
// page let go in between serves the next load ahead; the late download is not that load's.
TEST_F(WebEngineBrowserTest, ALateDownloadOfAPageLetGoIsNotTheNextLoadAheadsOwn)
{
    TestSite site;  // its own: the held page is released here
    WebBrowserSettings settings;
    settings.parallel = 2;
    makeBrowser(settings);
    QSignalSpy offered(&browser(), &Browser::FileDownload);
    QSignalSpy asked(browser().page()->profile(), &QWebEngineProfile::downloadRequested);
    visit(site.url("/after.html"));
    browser().hintUpcoming({site.url("/download.bin")});
    QWebEnginePage *ahead = nullptr;
    for (QWebEnginePage *page : browser().findChildren<QWebEnginePage *>())
        if (page != browser().page())
            ahead = page;
    ASSERT_NE(ahead, nullptr);
    ASSERT_TRUE(waitUntil([&] { return site.requests("/download.bin") > 0 && !ahead->isLoading(); }, kWaitMs));
    if (!asked.isEmpty())
        GTEST_SKIP() << "Chromium asked about the download at once: nothing late to test on this run";
    browser().hintUpcoming({});  // let go,
    browser().hintUpcoming({site.url("/hostile/slow.html")});  // and loading the next one, which the server holds
    ASSERT_EQ(browser().findChildren<QWebEnginePage *>().size(), 2);  // in the page let go
    ASSERT_TRUE(asked.size() == 1 || asked.wait(kWaitMs));
    site.server().release();
    visit(site.url("/hostile/slow.html"));
    EXPECT_EQ(offered.size(), 0);
    EXPECT_EQ(completed().last(), site.url("/hostile/slow.html"));
    EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("slow-marker")));
    EXPECT_EQ(browser().timings().aheadTaken, 1);
}

// A refused download writes nothing (the browser's own part of the typed download test).
TEST_F(WebEngineBrowserTest, ARefusedDownloadWritesNothing)
{
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    browser().page()->profile()->setDownloadPath(downloads.path());
    visit(url("/after.html"));
    visit(url("/download.bin"));
    ASSERT_TRUE(waitFor([this] { return reports().contains(QStringLiteral("download")); }));
    visit(url("/landing.html"));  // anything the download would have written is written by now
    EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(WebEngineBrowserTest, SilentPageAnswersItsDialogsWithCancel)
{
    browser().setSilent(true);
    visit(url("/alert.html"));
    EXPECT_EQ(browser().page()->title(), "refused/null");
}

TEST_F(WebEngineBrowserTest, ImagesLoadOnlyWhenTheSettingsSaySo)
{
    for (const bool load : {false, true}) {
        WebBrowserSettings settings;
        settings.loadImages = load;
        makeBrowser(settings);
        const int before = s_site->requests("/pixel.png");
        visit(url("/image.html"));  // the load ends after its images
        EXPECT_EQ(s_site->requests("/pixel.png") - before, load ? 1 : 0) << "loadImages " << load;
    }
}

// A crawl fetches no fonts, media or favicons; style sheets and scripts it does, as the window
// fetches everything.
TEST_F(WebEngineBrowserTest, ACrawlFetchesOnlyWhatCanChangeTheDocument)
{
    const QStringList extras = {"/extras/font.woff", "/extras/clip.webm", "/extras/icon.ico"};
    for (const bool crawl : {true, false}) {
        SCOPED_TRACE(crawl ? "crawl" : "window");
        WebBrowserSettings settings;
        settings.crawlResourcesOnly = crawl;
        makeBrowser(settings);
        const int styles = s_site->requests("/extras/style.css"), scripts = s_site->requests("/extras/script.js");
        visit(url(crawl ? "/extras.html" : "/extras.html?again"));
        ASSERT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("extras-marker")));
        EXPECT_EQ(s_site->requests("/extras/style.css") - styles, 1);
        EXPECT_EQ(s_site->requests("/extras/script.js") - scripts, 1);
        if (crawl) {
            for (const QString &path : extras)
                EXPECT_EQ(s_site->requests(path), 0) << path.toStdString();
        } else {
            // The window asks for the font and the video while the page is shown.
            EXPECT_TRUE(waitUntil([&] { return s_site->requests("/extras/font.woff") > 0 && s_site->requests("/extras/clip.webm") > 0; }, kWaitMs));
        }
    }
}

} // namespace
