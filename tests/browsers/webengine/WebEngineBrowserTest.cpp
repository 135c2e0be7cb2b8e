// The WebEngine browser against pages served on 127.0.0.1: what the engine's waits and
// document calls rely on.

#include "EngineError.h"
#include "ErrorMessage.h"
#include "PageText.h"
#include "QtPrinters.h"
#include "ResettingServer.h"
#include "TestSite.h"
#include "WebEngineBrowser.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <signal.h>

namespace {

constexpr int kWaitMs = 60000;  // generous: a loaded two-core machine runs these too

class WebEngineBrowserTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_site = new TestSite; }
    static void TearDownTestSuite()
    {
        delete s_site;
        s_site = nullptr;
    }

    WebEngineBrowser &makeBrowser(const WebBrowserSettings &settings = WebBrowserSettings())
    {
        m_browser = std::make_unique<WebEngineBrowser>(settings);
        m_completed = std::make_unique<QSignalSpy>(m_browser.get(), &Browser::DocumentComplete);
        return *m_browser;
    }
    WebEngineBrowser &browser() { return m_browser ? *m_browser : makeBrowser(); }

    static QString url(const QString &path) { return s_site->url(path); }
    static bool requested(const QString &path) { return s_site->requests(path) > 0; }

    // The engine's way: navigate, then sleep on events until the browser is complete.
    bool waitComplete()
    {
        return QTest::qWaitFor([this] { return browser().ReadyState() == Browser::kReadyStateComplete; }, kWaitMs);
    }
    void visit(const QString &address)
    {
        browser().Navigate(address);
        ASSERT_TRUE(waitComplete()) << address.toStdString();
    }
    QStringList completedUrls() const
    {
        QStringList urls;
        for (const QList<QVariant> &args : *m_completed)
            urls.append(args.at(0).toString());
        return urls;
    }

    static TestSite *s_site;
    std::unique_ptr<WebEngineBrowser> m_browser;
    std::unique_ptr<QSignalSpy> m_completed;
};

TestSite *WebEngineBrowserTest::s_site = nullptr;

TEST_F(WebEngineBrowserTest, ALoadIsBusyFromNavigateToItsOneDocumentComplete)
{
    browser().Navigate(url("/after.html"));
    EXPECT_EQ(browser().ReadyState(), WebEngineBrowser::kReadyStateLoading);  // at once, for the engine's wait
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(completedUrls(), QStringList{url("/after.html")});
    EXPECT_EQ(browser().LocationURL(), url("/after.html"));
}

TEST_F(WebEngineBrowserTest, NavigationsThatLoadNothingLeaveThePageAndEndTheWaitAtOnce)
{
    visit(url("/links.html"));
    const char *const addresses[] = {"javascript:void(0)", "mailto:someone@example.com", "unknown-scheme:thing",
                                     "", "http://"};
    for (const char *address : addresses) {
        browser().Navigate(QString::fromUtf8(address));
        EXPECT_EQ(browser().ReadyState(), Browser::kReadyStateComplete) << address;
        EXPECT_EQ(browser().LocationURL(), url("/links.html")) << address;
    }
    // None of them completes a document later either: the next load's report is the next one.
    visit(url("/after.html"));
    EXPECT_EQ(completedUrls(), (QStringList{url("/links.html"), url("/after.html")}));
}

TEST_F(WebEngineBrowserTest, JumpWithinThePageMovesToTheFragmentWithoutADocument)
{
    visit(url("/links.html"));
    visit(url("/links.html#part"));
    EXPECT_EQ(browser().LocationURL(), url("/links.html#part"));
    // Chromium would drop a load asked for before the jump has landed; this one must load.
    visit(url("/after.html"));
    EXPECT_EQ(completedUrls(), (QStringList{url("/links.html"), url("/after.html")}));
}

TEST_F(WebEngineBrowserTest, RefusedConnectionCompletesWithTheRequestedAddress)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("http://127.0.0.1:%1/nothing.html").arg(closed.serverPort());
    closed.close();

    browser().Navigate(address);
    EXPECT_EQ(browser().ReadyState(), WebEngineBrowser::kReadyStateLoading);
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(completedUrls(), QStringList{address});
}

TEST_F(WebEngineBrowserTest, RedirectCompletesWithTheFinalAddress)
{
    visit(url("/redirect"));
    EXPECT_EQ(completedUrls(), QStringList{url("/landing.html")});
    EXPECT_EQ(browser().LocationURL(), url("/landing.html"));
}

TEST_F(WebEngineBrowserTest, LinksAreAbsoluteAndInDocumentOrder)
{
    visit(url("/links.html"));
    EXPECT_EQ(browser().links(), s_site->linksPageLinks());
}

TEST_F(WebEngineBrowserTest, DocumentCallsSayWhatIsMissing)
{
    auto fill = [this](const char *name) { return [this, name] { browser().setFormControlValue(QString::fromUtf8(name), "x"); }; };
    auto click = [this](const char *name) { return [this, name] { browser().clickFormControl(QString::fromUtf8(name)); }; };
    struct Case {
        const char *page;
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {"/noform.html", fill("q"), "no form on the page"},
        {"/noform.html", click("q"), "no form on the page"},
        {"/form.html", fill("second"), "no control \"second\" in the first form"},  // it is in the second form
        {"/form.html", click("nope"), "no control \"nope\" in the first form"},
        {"/fileinput.html", fill("f"), "Script error in the page: "},  // a file control refuses a value
    };
    for (const Case &c : cases) {
        visit(url(QString::fromUtf8(c.page)));
        EXPECT_TRUE(errorMessageOf(c.call).startsWith(QString::fromUtf8(c.message)))
            << c.page << ": " << errorMessageOf(c.call).toStdString();
    }
}

TEST_F(WebEngineBrowserTest, ABrowserThatLoadedNothingHoldsNoDocument)
{
    EXPECT_EQ(errorMessageOf([this] { browser().links(); }), "The browser holds no document");
    EXPECT_EQ(errorMessageOf([this] { browser().setFormControlValue("q", "x"); }), "The browser holds no document");
    EXPECT_EQ(browser().pageSource(), std::nullopt);
    EXPECT_EQ(browser().LocationURL(), QString());
}

TEST_F(WebEngineBrowserTest, FilledFormIsSubmittedByAClickOnItsButton)
{
    visit(url("/form.html"));
    const QString query = QStringLiteral("grüne Äpfel & \"mehr\"");
    browser().setFormControlValue("q", query);
    browser().clickFormControl("go");
    // The click starts a load of its own, reported like any other.
    ASSERT_TRUE(QTest::qWaitFor([this] { return completedUrls().size() == 2; }, kWaitMs));
    EXPECT_TRUE(completedUrls().at(1).startsWith(url("/search?q=")));
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(s_site->searchQueries().value(0), query);
    EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("Results for [grüne Äpfel")));
}

TEST_F(WebEngineBrowserTest, PageTextIsWhatAReaderSeesAsTheHttpBrowserReadsIt)
{
    EXPECT_EQ(browser().pageText(), std::nullopt);  // nothing loaded yet
    visit(url("/reader.html"));
    EXPECT_EQ(PageText::normalised(browser().pageText().value_or("<none>")).split(u'\n'),
              (QStringList{"Reader view", "First paragraph & more", "one", "two", "inline"}));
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
             ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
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

TEST_F(WebEngineBrowserTest, PageSourceIsTheSerialisedDocumentInItsOwnCharset)
{
    for (const char *page : {"/cp1252.html", "/latin1.html"}) {
        visit(url(QString::fromUtf8(page)));
        const QString source = browser().pageSource().value_or(QString());
        EXPECT_TRUE(source.startsWith(QStringLiteral("<!DOCTYPE html>\n<html>"))) << source.left(40).toStdString();
        EXPECT_TRUE(source.contains(QStringLiteral("Grüße aus Köln"))) << page;
    }
    visit(url("/cp1252.html"));  // 0x80 is the euro sign in windows-1252, a control code in Latin-1
    EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("\u20ac euro")));
}

TEST_F(WebEngineBrowserTest, LoadBeyondThePageTimeoutIsStoppedAndReportedComplete)
{
    WebBrowserSettings settings;
    settings.pageTimeoutMs = 1500;
    makeBrowser(settings);
    visit(url("/hang.html"));
    EXPECT_EQ(completedUrls(), QStringList{url("/hang.html")});
    visit(url("/after.html"));  // and the browser goes on
    EXPECT_EQ(completedUrls().last(), url("/after.html"));
}

TEST_F(WebEngineBrowserTest, LoadWhoseRendererDiesIsReportedCompleteAndTheNextLoadWorks)
{
    visit(url("/after.html"));
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    browser().Navigate(url("/hang.html"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return requested("/hang.html"); }, kWaitMs));
    const qint64 renderer = browser().page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ::kill(pid_t(renderer), SIGKILL);  // this test's own renderer process, as a crash would end it
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(completedUrls(), (QStringList{url("/after.html"), url("/hang.html")}));
    // Nobody is left to answer for the document until a page is loaded again.
    EXPECT_EQ(browser().links(), QStringList());
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable.at(0).at(0).toString(), url("/hang.html"));
    visit(url("/landing.html"));
    EXPECT_EQ(completedUrls().last(), url("/landing.html"));
    EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("landing-marker")));
}

// Pages that cannot be read count as pages without a document: no links, no source, form calls
// that do nothing; the browser says so once, and the next page loads and reads as usual.
TEST_F(WebEngineBrowserTest, APageThatCannotBeReadHasNoDocumentAndTheNextPageLoads)
{
    ResettingServer resetting;
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/nothing.html").arg(closed.serverPort());
    closed.close();
    const struct {
        QString address;
        const char *reason;
    } cases[] = {
        {url("/hostile/busy-inline.html"), "does not answer"},   // the load times out, the renderer is stuck
        {url("/hostile/busy-later.html"), "did not answer within"},  // loaded, then stuck
        {url("/hostile/loop"), "ERR_TOO_MANY_REDIRECTS"},
        {resetting.url("/page.html"), "ERR_CONNECTION_RESET"},
        {refused, "ERR_CONNECTION_REFUSED"},
        {url("/no/such/page.html"), "could not be loaded"},  // an empty 404: Chromium's own page
        {url("/hang.html"), "did not load within"},  // no answer at all: the old page is still shown
    };
    WebBrowserSettings settings;
    settings.pageTimeoutMs = 4000;
    makeBrowser(settings);
    for (const auto &c : cases) {
        visit(url("/links.html"));
        QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
        visit(c.address);
        EXPECT_EQ(browser().links(), QStringList()) << c.address.toStdString();
        EXPECT_EQ(browser().pageSource(), std::nullopt) << c.address.toStdString();
        EXPECT_EQ(browser().pageText(), std::nullopt) << c.address.toStdString();
        EXPECT_EQ(browser().errorStatus(), 0) << c.address.toStdString();  // Chromium's error page is no site's
        EXPECT_EQ(errorMessageOf([this] { browser().setFormControlValue("q", "x"); }), QString()) << c.address.toStdString();
        ASSERT_EQ(unreadable.size(), 1) << c.address.toStdString();
        EXPECT_EQ(unreadable.at(0).at(0).toString(), c.address);
        EXPECT_TRUE(unreadable.at(0).at(1).toString().contains(QString::fromUtf8(c.reason)))
            << unreadable.at(0).at(1).toString().toStdString();
        visit(url("/landing.html"));
        EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("landing-marker")))
            << "after " << c.address.toStdString();
    }
}

// Its status is told (the change watch counts such a page as not read), whether the page was
// loaded by its visit or ahead of it.
TEST_F(WebEngineBrowserTest, AServersOwnErrorPageIsTheSitesDocument)
{
    for (const int parallel : {1, 2}) {
        WebBrowserSettings settings;
        settings.parallel = parallel;
        makeBrowser(settings);
        QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
        visit(url("/after.html"));
        EXPECT_EQ(browser().errorStatus(), 0);
        browser().hintUpcoming({url("/hostile/gone.html")});
        visit(url("/hostile/gone.html"));
        EXPECT_EQ(browser().timings().aheadTaken, parallel - 1);
        EXPECT_EQ(browser().links(), (QStringList{url("/after.html"), QStringLiteral("mailto:gone@hostile.test")}));
        EXPECT_EQ(unreadable.size(), 0);
        EXPECT_EQ(browser().errorStatus(), 404) << "parallel " << parallel;
        visit(url("/after.html"));
        EXPECT_EQ(browser().errorStatus(), 0);
    }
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return site.requests("/hostile/slow.html") > 0; }, kWaitMs));
        const int before = int(completedUrls().size());
        browser().Navigate(site.url("/landing.html"));
        site.server().release();  // the page's own load may now end too, racing the one asked for
        ASSERT_TRUE(waitComplete());
        EXPECT_EQ(completedUrls().mid(before), QStringList{site.url("/landing.html")}) << round;
        EXPECT_EQ(browser().LocationURL(), site.url("/landing.html")) << round;
        EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("landing-marker"))) << round;
    }
}

TEST_F(WebEngineBrowserTest, AFormSubmittedJustBeforeANavigationDoesNotEndItsWait)
{
    visit(url("/form.html"));
    browser().setFormControlValue("q", "late");
    browser().clickFormControl("go");
    const int before = int(completedUrls().size());
    browser().Navigate(url("/landing.html"));
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(completedUrls().mid(before).value(0), url("/landing.html"));
    EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("landing-marker")));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return s_site->requests("/landing.html") > 0; }, kWaitMs));
    const int before = int(completedUrls().size());
    for (const QString &address : ahead)
        visit(address);
    EXPECT_EQ(completedUrls().mid(before), (QStringList{url("/landing.html"), url("/crawl/a.html"), url("/hostile/loop")}));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return s_site->requests("/download.bin") > 0; }, kWaitMs));
    const int before = int(completedUrls().size());
    visit(url("/download.bin"));
    ASSERT_TRUE(offered.size() == 1 || offered.wait(kWaitMs));
    EXPECT_EQ(offered.size(), 1);
    EXPECT_EQ(completedUrls().size(), before);  // no document, the page as it was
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
        const int before = int(completedUrls().size());
        visit(url(c.reused));
        EXPECT_EQ(completedUrls().mid(before), QStringList{url(c.reused)});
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
    const int before = int(completedUrls().size());
    for (const char *path : {"/crawl/a.html#one", "/crawl/a.html#two", "/crawl/c.html", "/crawl/d.html#end"})
        visit(url(path));
    EXPECT_EQ(completedUrls().mid(before), (QStringList{url("/crawl/a.html#one"), url("/crawl/c.html"),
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser().timings().aheadLetGo > 0; }, kWaitMs));
    for (const QString &hoard : hoards) {
        visit(hoard);
        EXPECT_EQ(completedUrls().last(), hoard);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.requests("/download.bin") > 0 && !ahead->isLoading(); }, kWaitMs));
    if (!asked.isEmpty())
        GTEST_SKIP() << "Chromium asked about the download at once: nothing late to test on this run";
    browser().hintUpcoming({});  // let go,
    browser().hintUpcoming({site.url("/hostile/slow.html")});  // and loading the next one, which the server holds
    ASSERT_EQ(browser().findChildren<QWebEnginePage *>().size(), 2);  // in the page let go
    ASSERT_TRUE(asked.size() == 1 || asked.wait(kWaitMs));
    site.server().release();
    visit(site.url("/hostile/slow.html"));
    EXPECT_EQ(offered.size(), 0);
    EXPECT_EQ(completedUrls().last(), site.url("/hostile/slow.html"));
    EXPECT_TRUE(browser().pageSource().value_or(QString()).contains(QStringLiteral("slow-marker")));
    EXPECT_EQ(browser().timings().aheadTaken, 1);
}

TEST_F(WebEngineBrowserTest, OnePageAtATimeTakesNoHints)
{
    EXPECT_EQ(browser().lookahead(), 0);
    browser().hintUpcoming({url("/landing.html")});
    EXPECT_TRUE(browser().backgroundAddresses().isEmpty());
}

TEST_F(WebEngineBrowserTest, StopEndsALoadWithoutADocument)
{
    visit(url("/after.html"));
    browser().Navigate(url("/hang.html"));
    ASSERT_EQ(browser().ReadyState(), WebEngineBrowser::kReadyStateLoading);
    browser().Stop();
    EXPECT_EQ(browser().ReadyState(), Browser::kReadyStateComplete);
    visit(url("/landing.html"));
    EXPECT_EQ(completedUrls(), (QStringList{url("/after.html"), url("/landing.html")}));
}

TEST_F(WebEngineBrowserTest, DownloadIsOfferedAndRefusedWithThePageUnchanged)
{
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    browser().page()->profile()->setDownloadPath(downloads.path());
    QSignalSpy offered(&browser(), &Browser::FileDownload);
    QObject::connect(&browser(), &Browser::FileDownload, [](bool *cancel) { *cancel = true; });

    visit(url("/after.html"));
    visit(url("/download.bin"));
    ASSERT_TRUE(offered.size() == 1 || offered.wait(kWaitMs));
    EXPECT_EQ(completedUrls(), QStringList{url("/after.html")});
    EXPECT_EQ(browser().LocationURL(), url("/after.html"));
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
            EXPECT_TRUE(QTest::qWaitFor([&] { return s_site->requests("/extras/font.woff") > 0 && s_site->requests("/extras/clip.webm") > 0; }, kWaitMs));
        }
    }
}

TEST_F(WebEngineBrowserTest, BackAndForwardWalkTheHistoryAndNeedOne)
{
    EXPECT_EQ(errorMessageOf([this] { browser().GoBack(); }), "There is no page to go back to");
    EXPECT_EQ(errorMessageOf([this] { browser().GoForward(); }), "There is no page to go forward to");
    visit(url("/after.html"));
    visit(url("/landing.html"));
    browser().GoBack();
    ASSERT_TRUE(QTest::qWaitFor([this] { return completedUrls().size() == 3; }, kWaitMs));
    EXPECT_EQ(browser().LocationURL(), url("/after.html"));
    browser().GoForward();
    ASSERT_TRUE(QTest::qWaitFor([this] { return completedUrls().size() == 4; }, kWaitMs));
    EXPECT_EQ(completedUrls().last(), url("/landing.html"));
}

TEST_F(WebEngineBrowserTest, HomeAndSearchPagesComeFromTheSettings)
{
    WebBrowserSettings settings;
    settings.homePage = url("/landing.html");
    settings.searchPage = url("/form.html");
    makeBrowser(settings);
    browser().GoHome();
    ASSERT_TRUE(waitComplete());
    browser().GoSearch();
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(completedUrls(), (QStringList{url("/landing.html"), url("/form.html")}));
}

} // namespace
