// The HTTP browser against pages served on 127.0.0.1: the behaviour the engine's waits and
// document calls rely on, matched to the WebEngine browser's, and its lookahead.

#include "EngineError.h"
#include "ErrorMessage.h"
#include "EngineFixture.h"
#include "HttpBrowser.h"
#include "PageText.h"
#include "QtPrinters.h"
#include "TestSite.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

constexpr int kWaitMs = 60000;  // generous: a loaded two-core machine runs these too

// Every report a browser sends, in order, as text: what the engine sees of a load.
class Reports : public QObject {
public:
    explicit Reports(Browser &browser)
    {
        connect(&browser, &Browser::DocumentComplete, this, [this](const QString &url) { list.append("complete " + url); });
        connect(&browser, &Browser::pageUnreadable, this,
                [this](const QString &url, const QString &reason) { list.append("unreadable " + url + " (" + reason + ")"); });
        connect(&browser, &Browser::FileDownload, this, [this](bool *cancel) {
            list.append(QStringLiteral("download"));
            *cancel = true;
        });
    }
    QStringList list;
};

class HttpBrowserTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_site = new TestSite; }
    static void TearDownTestSuite()
    {
        delete s_site;
        s_site = nullptr;
    }

    HttpBrowser &makeBrowser(const HttpBrowserSettings &settings = HttpBrowserSettings())
    {
        m_reports.reset();
        m_browser = std::make_unique<HttpBrowser>(settings);
        m_reports = std::make_unique<Reports>(*m_browser);
        return *m_browser;
    }
    HttpBrowser &browser() { return m_browser ? *m_browser : makeBrowser(); }
    QStringList &reports() { return m_reports->list; }
    QStringList completed()
    {
        QStringList urls;
        for (const QString &r : reports())
            if (r.startsWith(u"complete "))
                urls.append(r.mid(9));
        return urls;
    }

    static QString url(const QString &path) { return s_site->url(path); }

    bool waitComplete()
    {
        return QTest::qWaitFor([this] { return browser().ReadyState() == Browser::kReadyStateComplete; }, kWaitMs);
    }
    void visit(const QString &address)
    {
        browser().Navigate(address);
        ASSERT_TRUE(waitComplete()) << address.toStdString();
    }
    QString source() { return browser().pageSource().value_or(QStringLiteral("<none>")); }

    static TestSite *s_site;
    std::unique_ptr<HttpBrowser> m_browser;
    std::unique_ptr<Reports> m_reports;
};

TestSite *HttpBrowserTest::s_site = nullptr;

TEST_F(HttpBrowserTest, ALoadIsBusyFromNavigateToItsOneDocumentComplete)
{
    browser().Navigate(url("/after.html"));
    EXPECT_EQ(browser().ReadyState(), HttpBrowser::kReadyStateLoading);  // at once, for the engine's wait
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(reports(), QStringList{"complete " + url("/after.html")});
    EXPECT_EQ(browser().LocationURL(), url("/after.html"));
    EXPECT_TRUE(source().contains(QStringLiteral("after-marker")));
}

TEST_F(HttpBrowserTest, RedirectHopsEndInOneReportOfTheFinalAddress)
{
    for (const char *start : {"/redirect", "/hops"}) {
        makeBrowser();
        visit(url(QString::fromUtf8(start)));
        EXPECT_EQ(reports(), QStringList{"complete " + url("/landing.html")}) << start;
        EXPECT_EQ(browser().LocationURL(), url("/landing.html"));
        EXPECT_TRUE(source().contains(QStringLiteral("landing-marker"))) << source().toStdString();
    }
}

TEST_F(HttpBrowserTest, PagesThatCannotBeReadCompleteWithoutADocumentAndSayWhy)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/nothing.html").arg(closed.serverPort());
    closed.close();

    struct Case {
        QString address;
        QString completes;  // the address DocumentComplete reports
        const char *reason;
    } cases[] = {
        {refused, refused, "connect"},
        {url("/loop"), url("/loop"), "redirect"},
        {url("/to-file"), url("/to-file"), "not a web page"},
        {url("/plain.txt"), url("/plain.txt"), "not an HTML page (text/plain)"},
        {url("/data.json"), url("/data.json"), "not an HTML page (application/json)"},
        {url("/pixel.png"), url("/pixel.png"), "not an HTML page (image/png)"},
        {url("/missing-empty"), url("/missing-empty"), "404"},
        {url("/nested.html"), url("/nested.html"), "nested too deeply"},
    };
    for (const Case &c : cases) {
        makeBrowser();
        visit(url("/links.html"));
        reports().clear();
        visit(c.address);
        ASSERT_EQ(reports().size(), 2) << c.address.toStdString() << ": " << reports().join(" | ").toStdString();
        EXPECT_EQ(reports().at(0), "complete " + c.completes);
        EXPECT_TRUE(reports().at(1).startsWith("unreadable " + c.completes)) << reports().at(1).toStdString();
        EXPECT_TRUE(reports().at(1).contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << reports().at(1).toStdString();
        // A page without a document: nothing to read, nothing to fill, and no error.
        EXPECT_EQ(browser().links(), QStringList()) << c.address.toStdString();
        EXPECT_EQ(browser().pageSource(), std::nullopt);
        EXPECT_EQ(browser().errorStatus(), 0);  // no page of the site's own: no error page either
        EXPECT_EQ(errorMessageOf([this] { browser().setFormControlValue("q", "x"); }), QString());
        EXPECT_EQ(errorMessageOf([this] { browser().clickFormControl("go"); }), QString());
        EXPECT_EQ(browser().ReadyState(), Browser::kReadyStateComplete);
    }
}

// A redirect to a file: address is refused like any redirect out of the web, and recorded, as
// the Chromium engine records it, at the address asked for: no report, no history entry and no
// box names the file, and no later load (a reload, a way back and forth) reads it.
TEST_F(HttpBrowserTest, RedirectToAFileIsRecordedAtTheAddressAskedForAndNeverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = dir.filePath(QStringLiteral("secret.html"));
    {
        QFile page(secret);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html><a href=\"http://127.0.0.1:1/secret-link\">secret-marker</a>");
    }
    for (const QString &path : {QStringLiteral("/etc/passwd"), secret}) {
        SCOPED_TRACE(path.toStdString());
        const QString asked =
            url(QStringLiteral("/to-file?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
        const auto namesNoFile = [&](const QString &text) {
            EXPECT_FALSE(text.contains(QStringLiteral("file://"))) << text.toStdString();
            EXPECT_FALSE(text.contains(path)) << text.toStdString();
        };

        makeBrowser();
        visit(url("/links.html"));
        reports().clear();
        visit(asked);
        ASSERT_EQ(reports().size(), 2) << reports().join(" | ").toStdString();
        EXPECT_EQ(reports().at(0), "complete " + asked);
        EXPECT_TRUE(reports().at(1).startsWith("unreadable " + asked + " (")) << reports().at(1).toStdString();
        EXPECT_TRUE(reports().at(1).contains(QStringLiteral("a file: address"))) << reports().at(1).toStdString();
        EXPECT_EQ(browser().LocationURL(), asked);
        EXPECT_EQ(browser().pageSource(), std::nullopt);

        browser().Refresh();
        ASSERT_TRUE(waitComplete());
        browser().GoBack();
        ASSERT_TRUE(waitComplete());
        EXPECT_EQ(browser().LocationURL(), url("/links.html"));
        browser().GoForward();
        ASSERT_TRUE(waitComplete());
        EXPECT_EQ(browser().LocationURL(), asked);
        EXPECT_EQ(browser().pageSource(), std::nullopt);
        EXPECT_EQ(browser().links(), QStringList());
        namesNoFile(reports().join(u'\n'));

        // What a crawl records of the visit.
        EngineBoxesFixture boxes;
        Engine engine(boxes.boxes(), boxes.address, browser());
        engine.VisitUrl(asked);
        // The document's address, then the one asked for: here the same.
        EXPECT_EQ(boxes.visited.lines(), (QStringList{asked, asked}));
        EXPECT_EQ(boxes.history.lines(), (QStringList{asked, asked}));
        EXPECT_EQ(boxes.address.text(), asked);
        namesNoFile(boxes.visited.lines().join(u'\n') + boxes.history.lines().join(u'\n'));
    }
}

TEST_F(HttpBrowserTest, PageTextIsWhatAReaderSeesAndNoneWithoutADocument)
{
    EXPECT_EQ(browser().pageText(), std::nullopt);  // nothing loaded yet
    visit(url("/reader.html"));
    EXPECT_EQ(PageText::normalised(browser().pageText().value_or("<none>")).split(u'\n'),
              (QStringList{"Reader view", "First paragraph & more", "one", "two", "inline"}));
    EXPECT_EQ(browser().links(), QStringList());  // the same parse serves the links
    visit(url("/plain.txt"));
    EXPECT_EQ(browser().pageText(), std::nullopt);
}

TEST_F(HttpBrowserTest, ErrorStatusWithAPageIsAnOrdinaryDocument)
{
    EXPECT_EQ(browser().errorStatus(), 0);  // nothing loaded yet
    visit(url("/missing-page.html"));
    EXPECT_EQ(reports(), QStringList{"complete " + url("/missing-page.html")});
    EXPECT_EQ(browser().links(), QStringList{url("/after.html")});
    EXPECT_TRUE(browser().pageText().value_or(QString()).contains(QStringLiteral("missing-marker")));
    EXPECT_EQ(browser().errorStatus(), 404);  // what only the change watch asks
    visit(url("/after.html"));
    EXPECT_EQ(browser().errorStatus(), 0);
}

TEST_F(HttpBrowserTest, LoadBeyondThePageTimeoutIsGivenUpAndTheNextLoadWorks)
{
    HttpBrowserSettings settings;
    settings.pageTimeoutMs = 1500;
    makeBrowser(settings);
    visit(url("/hang.html"));
    ASSERT_EQ(reports().size(), 2);
    EXPECT_EQ(reports().at(0), "complete " + url("/hang.html"));
    EXPECT_TRUE(reports().at(1).contains(QStringLiteral("no answer within 1.5 seconds"))) << reports().at(1).toStdString();
    visit(url("/after.html"));
    EXPECT_EQ(reports().last(), "complete " + url("/after.html"));
}

TEST_F(HttpBrowserTest, AnswerLargerThanTheLimitIsGivenUp)
{
    HttpBrowserSettings settings;
    settings.maxDocumentBytes = 1024 * 1024;
    makeBrowser(settings);
    visit(url("/big.html"));
    ASSERT_EQ(reports().size(), 2);
    EXPECT_TRUE(reports().at(1).contains(QStringLiteral("larger than 1 MB"))) << reports().at(1).toStdString();
    EXPECT_EQ(browser().pageSource(), std::nullopt);
}

TEST_F(HttpBrowserTest, DownloadIsOfferedNeverSavedAndLeavesThePageAsItWas)
{
    visit(url("/crawl/index.html"));
    const QStringList links = browser().links();
    visit(url("/download.bin"));
    EXPECT_EQ(reports(), (QStringList{"complete " + url("/crawl/index.html"), "download"}));
    EXPECT_EQ(browser().LocationURL(), url("/crawl/index.html"));
    EXPECT_EQ(browser().links(), links);
    EXPECT_FALSE(links.isEmpty());
}

TEST_F(HttpBrowserTest, NavigationsThatLoadNothingLeaveThePageAndEndTheWaitAtOnce)
{
    visit(url("/links.html"));
    for (const char *address : {"javascript:void(0)", "mailto:someone@example.com", "unknown-scheme:thing", "", "http://"}) {
        browser().Navigate(QString::fromUtf8(address));
        EXPECT_EQ(browser().ReadyState(), Browser::kReadyStateComplete) << address;
        EXPECT_EQ(browser().LocationURL(), url("/links.html")) << address;
    }
    visit(url("/links.html#part"));  // a jump within the page: a new address, no load
    EXPECT_EQ(browser().LocationURL(), url("/links.html#part"));
    visit(url("/after.html"));
    EXPECT_EQ(completed(), (QStringList{url("/links.html"), url("/after.html")}));
}

TEST_F(HttpBrowserTest, LinksAreAbsoluteInDocumentOrderUnderTheBaseAddress)
{
    visit(url("/links.html"));
    EXPECT_EQ(browser().links(), s_site->linksPageLinks());
    visit(url("/base.html"));
    EXPECT_EQ(browser().links(), (QStringList{url("/dir/before.html"), url("/dir/x.html"), url("/area.html"),
                                              QStringLiteral("http://other.example/y")}));
}

TEST_F(HttpBrowserTest, PageSourceIsTheAnswerDecodedInItsCharset)
{
    const struct {
        const char *page;
        const char *text;
    } cases[] = {
        {"/cp1252.html", "Grüße aus Köln, am Rhein"},  // charset in the header
        {"/cp1252.html", "\u20ac euro"},               // windows-1252, not Latin-1
        {"/latin1.html", "Grüße aus Köln, am Rhein"},  // charset in a meta element
        {"/bom.html", "Grüße aus Köln"},               // a byte-order mark
        {"/nocharset.html", "Grüße aus Köln \u20ac"},  // nothing declared: windows-1252
        {"/gzip.html", "gzip-marker"},
    };
    for (const auto &c : cases) {
        visit(url(QString::fromUtf8(c.page)));
        EXPECT_TRUE(source().contains(QString::fromUtf8(c.text))) << c.page << ": " << source().left(200).toStdString();
    }
    EXPECT_TRUE(source().startsWith(QStringLiteral("<!DOCTYPE html>\n<html>")));  // the answer, not a serialised tree
    EXPECT_FALSE(s_site->acceptedEncodings().isEmpty());
    EXPECT_TRUE(s_site->acceptedEncodings().last().contains(QStringLiteral("gzip")));
    EXPECT_EQ(browser().links(), QStringList{url("/after.html")});
}

TEST_F(HttpBrowserTest, CookiesLastAsLongAsTheBrowser)
{
    visit(url("/setcookie"));
    visit(url("/showcookie"));
    EXPECT_TRUE(source().contains(QStringLiteral("cookie=[session=abc123]"))) << source().toStdString();
    makeBrowser();
    visit(url("/showcookie"));
    EXPECT_TRUE(source().contains(QStringLiteral("cookie=[]")));
}

TEST_F(HttpBrowserTest, GetFormIsFilledAndSubmittedByItsButton)
{
    visit(url("/form.html"));
    const QString query = QStringLiteral("grüne Äpfel & \"mehr\"");
    browser().setFormControlValue("q", query);
    browser().clickFormControl("go");
    EXPECT_EQ(browser().ReadyState(), HttpBrowser::kReadyStateLoading);  // the click starts a load of its own
    ASSERT_TRUE(waitComplete());
    ASSERT_EQ(completed().size(), 2);
    EXPECT_TRUE(completed().at(1).startsWith(url("/search?q="))) << completed().at(1).toStdString();
    EXPECT_TRUE(completed().at(1).endsWith(QStringLiteral("&go=Go")));
    EXPECT_EQ(s_site->searchQueries().value(s_site->searchQueries().size() - 1), query);
    EXPECT_TRUE(source().contains(QStringLiteral("Results for [grüne Äpfel")));
}

TEST_F(HttpBrowserTest, PostFormSendsItsFieldsAndTheClickedButton)
{
    visit(url("/postform.html"));
    browser().setFormControlValue("who", "Ann Lee");
    browser().clickFormControl("send");
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(s_site->echoedBodies().value(s_site->echoedBodies().size() - 1), "who=Ann+Lee&size=M&send=Send+it");
    EXPECT_EQ(completed().last(), url("/echo"));
    EXPECT_TRUE(source().contains(QStringLiteral("who=[Ann Lee]")));
}

TEST_F(HttpBrowserTest, DocumentCallsSayWhatIsMissing)
{
    EXPECT_EQ(errorMessageOf([this] { browser().links(); }), "The browser holds no document");
    EXPECT_EQ(browser().pageSource(), std::nullopt);
    EXPECT_EQ(browser().LocationURL(), QString());
    visit(url("/noform.html"));
    EXPECT_EQ(errorMessageOf([this] { browser().setFormControlValue("q", "x"); }), "no form on the page");
    EXPECT_EQ(errorMessageOf([this] { browser().clickFormControl("q"); }), "no form on the page");
    visit(url("/form.html"));
    EXPECT_EQ(errorMessageOf([this] { browser().setFormControlValue("second", "x"); }), "no control \"second\" in the first form");
}

TEST_F(HttpBrowserTest, LocalFilesLoadAsPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("index.html", "<!DOCTYPE html><meta charset=utf-8><a href=\"next.html?x=1#n\">next</a>"
                        "<form action=\"results.html\"><input name=\"q\"><input type=submit name=go value=Go></form>");
    write("results.html", "results-marker");
    write("notes.txt", "plain");
    const QString base = QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded);

    visit(base + "/index.html");
    EXPECT_EQ(browser().links(), QStringList{base + "/next.html?x=1#n"});
    browser().setFormControlValue("q", "harbour");
    browser().clickFormControl("go");
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(browser().LocationURL(), base + "/results.html?q=harbour&go=Go");  // the query stays on the address
    EXPECT_EQ(source(), "results-marker");

    reports().clear();
    for (const char *name : {"/notes.txt", "/absent.html", ""})
        visit(base + QString::fromUtf8(name));
    EXPECT_EQ(completed(), (QStringList{base + "/notes.txt", base + "/absent.html", base}));
    EXPECT_EQ(reports().filter(QStringLiteral("unreadable ")).size(), 3) << reports().join(" | ").toStdString();
}

TEST_F(HttpBrowserTest, StopEndsALoadWithoutADocumentReport)
{
    visit(url("/after.html"));
    browser().Navigate(url("/hang.html"));
    browser().Stop();
    EXPECT_EQ(browser().ReadyState(), Browser::kReadyStateComplete);
    EXPECT_EQ(browser().LocationURL(), url("/after.html"));
    visit(url("/landing.html"));
    EXPECT_EQ(completed(), (QStringList{url("/after.html"), url("/landing.html")}));
}

TEST_F(HttpBrowserTest, BackForwardHomeAndSearch)
{
    HttpBrowserSettings settings;
    settings.homePage = url("/landing.html");
    settings.searchPage = url("/form.html");
    makeBrowser(settings);
    EXPECT_EQ(errorMessageOf([this] { browser().GoBack(); }), "There is no page to go back to");
    browser().GoHome();
    ASSERT_TRUE(waitComplete());
    browser().GoSearch();
    ASSERT_TRUE(waitComplete());
    browser().GoBack();
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(browser().LocationURL(), url("/landing.html"));
    browser().GoForward();
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(completed(), (QStringList{url("/landing.html"), url("/form.html"), url("/landing.html"), url("/form.html")}));
    EXPECT_EQ(errorMessageOf([this] { browser().GoForward(); }), "There is no page to go forward to");
}

// --- lookahead -------------------------------------------------------------------------------

// The pages of one visit sequence, of every kind a load can end in.
QStringList mixedVisits()
{
    return {QStringLiteral("/slow/1.html"), QStringLiteral("/redirect"), QStringLiteral("/slow/2.html"),
            QStringLiteral("/plain.txt"), QStringLiteral("/download.bin"), QStringLiteral("/missing-empty"),
            QStringLiteral("/slow/3.html"), QStringLiteral("/loop"), QStringLiteral("/slow/4.html")};
}

TEST_F(HttpBrowserTest, HintedPagesReportExactlyWhatFreshLoadsReport)
{
    auto run = [this](int parallel) {
        HttpBrowserSettings settings;
        settings.parallel = parallel;
        makeBrowser(settings);
        const QStringList visits = mixedVisits();
        QStringList seen;
        for (qsizetype i = 0; i < visits.size(); ++i) {
            // What the engine does in a follow-all block: the next pages hinted, then the visit.
            QStringList upcoming;
            for (qsizetype k = i; k < visits.size() && upcoming.size() < browser().lookahead(); ++k)
                upcoming.append(url(visits[k]));
            browser().hintUpcoming(upcoming);
            visit(url(visits[i]));
            seen.append(reports());
            seen.append("at " + browser().LocationURL() + " links " + browser().links().join(u' '));
            reports().clear();
        }
        return seen;
    };
    const QStringList sequential = run(1);
    const int before = s_site->requests("/slow/3.html");
    EXPECT_EQ(run(4), sequential);
    EXPECT_EQ(s_site->requests("/slow/3.html") - before, 1);  // requested ahead once, not again
}

TEST_F(HttpBrowserTest, NoMoreThanParallelRequestsAreInFlightAndHintsAreFetchedAhead)
{
    HttpBrowserSettings settings;
    settings.parallel = 3;
    makeBrowser(settings);
    s_site->resetMaxConcurrentSlow();
    QStringList pages;
    for (int n = 10; n < 20; ++n)
        pages.append(url(QStringLiteral("/slow/%1.html").arg(n)));
    browser().hintUpcoming(pages);
    EXPECT_EQ(browser().hinted().size(), 3);  // never more hints kept than pages in flight
    ASSERT_TRUE(QTest::qWaitFor([] { return s_site->requests("/slow/12.html") == 1; }, kWaitMs));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        browser().hintUpcoming(pages.mid(i, 3));
        visit(pages[i]);
    }
    EXPECT_EQ(completed(), pages);
    EXPECT_LE(s_site->maxConcurrentSlow(), 3);
    for (int n = 10; n < 20; ++n)
        EXPECT_EQ(s_site->requests(QStringLiteral("/slow/%1.html").arg(n)), 1) << n;
}

TEST_F(HttpBrowserTest, ReplacedHintsAreDroppedAndAFreshRequestTakesTheirPlace)
{
    HttpBrowserSettings settings;
    settings.parallel = 4;
    makeBrowser(settings);
    browser().hintUpcoming({url("/slow/30.html"), url("/slow/31.html")});
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return s_site->requests("/slow/30.html") == 1 && s_site->requests("/slow/31.html") == 1; }, kWaitMs));
    browser().hintUpcoming({url("/slow/31.html")});  // 30 dropped, 31 kept
    EXPECT_EQ(browser().hinted(), QList<QUrl>{QUrl(url("/slow/31.html"))});
    browser().hintUpcoming({});
    EXPECT_TRUE(browser().hinted().isEmpty());
    visit(url("/slow/30.html"));
    EXPECT_EQ(s_site->requests("/slow/30.html"), 2);
    EXPECT_EQ(completed(), QStringList{url("/slow/30.html")});
}

// Documentation sites link many sections of one page in a row: each document is asked for
// once, whatever fragments of it are hinted, none that the visit in hand holds (a visit to it
// is a jump within the page), and a visit takes it with its own fragment.
TEST_F(HttpBrowserTest, ADocumentIsAskedForAheadOnceWhateverFragmentsOfItAreHinted)
{
    HttpBrowserSettings settings;
    settings.parallel = 4;
    makeBrowser(settings);
    visit(url("/slow/50.html#top"));
    browser().hintUpcoming({url("/slow/51.html#a"), url("/slow/51.html#b"), url("/slow/50.html#c"),
                            url("/slow/52.html"), url("/slow/51.html")});
    EXPECT_EQ(browser().hinted(), (QList<QUrl>{QUrl(url("/slow/51.html")), QUrl(url("/slow/52.html"))}));
    ASSERT_TRUE(QTest::qWaitFor([] { return s_site->requests("/slow/52.html") == 1; }, kWaitMs));
    visit(url("/slow/51.html#b"));
    EXPECT_EQ(browser().LocationURL(), url("/slow/51.html#b"));
    visit(url("/slow/51.html#a"));  // within the page
    EXPECT_EQ(browser().LocationURL(), url("/slow/51.html#a"));
    // A lone "#" is part of the address too, also when the page was fetched ahead.
    browser().hintUpcoming({url("/slow/53.html#")});
    visit(url("/slow/53.html#"));
    EXPECT_EQ(browser().LocationURL(), url("/slow/53.html#"));
    EXPECT_EQ(s_site->requests("/slow/50.html"), 1);
    EXPECT_EQ(s_site->requests("/slow/51.html"), 1);
}

TEST_F(HttpBrowserTest, OneAtATimeIgnoresHints)
{
    HttpBrowserSettings settings;
    settings.parallel = 1;
    makeBrowser(settings);
    EXPECT_EQ(browser().lookahead(), 0);
    browser().hintUpcoming({url("/slow/40.html")});
    EXPECT_TRUE(browser().hinted().isEmpty());
    visit(url("/after.html"));
    EXPECT_EQ(s_site->requests("/slow/40.html"), 0);
}

} // namespace
