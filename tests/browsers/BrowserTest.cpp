// The Browser interface (engine/Browser.h) as the engine relies on it, run on each engine: this
// source is compiled into each browser's test binary, whose EngineUnderTest.h names the engine.
// What only one engine does is tested in that engine's own tests.

#include "EngineError.h"
#include "EngineFixture.h"
#include "EngineUnderTest.h"
#include "ErrorMessage.h"
#include "PageText.h"
#include "ResettingServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

template <class Engine>
class BrowserTest : public BrowserFixture<Engine> {};

using Engines = testing::Types<EngineUnderTest>;
TYPED_TEST_SUITE(BrowserTest, Engines);

// An address on 127.0.0.1 where nothing listens.
QString refusedAddress()
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost, 0))
        return QString();
    return QStringLiteral("http://127.0.0.1:%1/nothing.html").arg(closed.serverPort());
}

TYPED_TEST(BrowserTest, ALoadIsBusyFromNavigateToItsOneDocumentComplete)
{
    this->browser().Navigate(this->url("/after.html"));
    EXPECT_EQ(this->browser().ReadyState(), TypeParam::BrowserType::kReadyStateLoading);  // at once, for the engine's wait
    ASSERT_TRUE(this->waitComplete());
    EXPECT_EQ(this->reports(), QStringList{"complete " + this->url("/after.html")});
    EXPECT_EQ(this->browser().LocationURL(), this->url("/after.html"));
    EXPECT_TRUE(this->source().contains(QStringLiteral("after-marker")));
}

TYPED_TEST(BrowserTest, RedirectHopsEndInOneReportOfTheFinalAddress)
{
    for (const char *start : {"/redirect", "/hops"}) {
        this->makeBrowser();
        this->visit(this->url(QString::fromUtf8(start)));
        EXPECT_EQ(this->reports(), QStringList{"complete " + this->url("/landing.html")}) << start;
        EXPECT_EQ(this->browser().LocationURL(), this->url("/landing.html"));
        EXPECT_TRUE(this->source().contains(QStringLiteral("landing-marker"))) << this->source().toStdString();
    }
}

TYPED_TEST(BrowserTest, RefusedConnectionCompletesWithTheRequestedAddress)
{
    const QString address = refusedAddress();
    ASSERT_FALSE(address.isEmpty());
    this->browser().Navigate(address);
    EXPECT_EQ(this->browser().ReadyState(), TypeParam::BrowserType::kReadyStateLoading);
    ASSERT_TRUE(this->waitComplete());
    EXPECT_EQ(this->completed(), QStringList{address});
}

// Pages that cannot be read count as pages without a document: no links, no source, no text, form
// calls that do nothing; the browser says so once, and the next page loads and reads as usual.
TYPED_TEST(BrowserTest, PagesThatCannotBeReadCompleteWithoutADocumentAndSayWhy)
{
    ResettingServer resetting;
    const QString refused = refusedAddress();
    ASSERT_FALSE(refused.isEmpty());
    this->makeBrowser(TypeParam::unreadableSettings());
    for (const UnreadablePage &c : TypeParam::unreadablePages(this->site(), refused, resetting.url("/page.html"))) {
        SCOPED_TRACE(c.address.toStdString());
        this->visit(this->url("/links.html"));
        this->reports().clear();
        this->visit(c.address);
        const QString complete = "complete " + c.completes;
        if (!c.atLoad) {
            EXPECT_EQ(this->reports(), QStringList{complete});
            EXPECT_EQ(this->browser().links(), QStringList());
        }
        ASSERT_EQ(this->reports().size(), 2) << this->reports().join(" | ").toStdString();
        const int unreadableAt = c.atLoad && TypeParam::kUnreadableFirst ? 0 : 1;
        EXPECT_EQ(this->reports().at(1 - unreadableAt), complete);
        const QString unreadable = this->reports().at(unreadableAt);
        EXPECT_TRUE(unreadable.startsWith("unreadable " + c.completes + " (")) << unreadable.toStdString();
        EXPECT_TRUE(unreadable.contains(c.reason)) << unreadable.toStdString();
        // A page without a document: nothing to read, nothing to fill, and no error.
        EXPECT_EQ(this->browser().links(), QStringList());
        EXPECT_EQ(this->browser().pageSource(), std::nullopt);
        EXPECT_EQ(this->browser().pageText(), std::nullopt);
        EXPECT_EQ(this->browser().errorStatus(), 0);  // no page of the site's own: no error page either
        EXPECT_EQ(errorMessageOf([this] { this->browser().setFormControlValue("q", "x"); }), QString());
        EXPECT_EQ(errorMessageOf([this] { this->browser().clickFormControl("go"); }), QString());
        EXPECT_EQ(this->browser().ReadyState(), Browser::kReadyStateComplete);
        EXPECT_EQ(this->reports().size(), 2);  // said once
        this->visit(this->url("/landing.html"));
        EXPECT_TRUE(this->source().contains(QStringLiteral("landing-marker")));
    }
}

// A redirect to a file: address is refused like any redirect out of the web, and recorded at the
// address asked for: no report, no history entry and no box names the file, and no later load (a
// reload, a way back and forth) reads it.
TYPED_TEST(BrowserTest, RedirectToAFileIsRecordedAtTheAddressAskedForAndNeverRead)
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
            this->url(QStringLiteral("/to-file?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
        const auto namesNoFile = [&](const QString &text) {
            EXPECT_FALSE(text.contains(QStringLiteral("file://"))) << text.toStdString();
            EXPECT_FALSE(text.contains(path)) << text.toStdString();
        };

        this->makeBrowser();
        this->visit(this->url("/links.html"));
        this->reports().clear();
        this->visit(asked);
        ASSERT_EQ(this->reports().size(), 2) << this->reports().join(" | ").toStdString();
        const int unreadableAt = TypeParam::kUnreadableFirst ? 0 : 1;
        EXPECT_EQ(this->reports().at(1 - unreadableAt), "complete " + asked);
        const QString unreadable = this->reports().at(unreadableAt);
        EXPECT_TRUE(unreadable.startsWith("unreadable " + asked + " (")) << unreadable.toStdString();
        EXPECT_TRUE(unreadable.contains(TypeParam::kFileRedirectReason)) << unreadable.toStdString();
        EXPECT_EQ(this->browser().LocationURL(), asked);
        EXPECT_EQ(this->browser().pageSource(), std::nullopt);

        const auto loaded = [this](qsizetype completes) {
            return this->waitFor([&] { return this->completed().size() == completes; }) && this->waitComplete();
        };
        this->browser().Refresh();
        ASSERT_TRUE(loaded(2));
        this->browser().GoBack();
        ASSERT_TRUE(loaded(3));
        EXPECT_EQ(this->browser().LocationURL(), this->url("/links.html"));
        this->browser().GoForward();
        ASSERT_TRUE(loaded(4));
        EXPECT_EQ(this->browser().LocationURL(), asked);
        EXPECT_EQ(this->browser().pageSource(), std::nullopt);
        EXPECT_EQ(this->browser().links(), QStringList());
        namesNoFile(this->reports().join(u'\n'));

        // What a crawl records of the visit.
        EngineBoxesFixture boxes;
        Engine engine(boxes.boxes(), boxes.address, this->browser());
        engine.VisitUrl(asked);
        // The document's address, then the one asked for: here the same.
        EXPECT_EQ(boxes.visited.lines(), (QStringList{asked, asked}));
        EXPECT_EQ(boxes.history.lines(), (QStringList{asked, asked}));
        EXPECT_EQ(boxes.address.text(), asked);
        namesNoFile(boxes.visited.lines().join(u'\n') + boxes.history.lines().join(u'\n'));
    }
}

// Its status is told (the change watch counts such a page as not read), whether the page was
// loaded by its visit or ahead of it.
TYPED_TEST(BrowserTest, AServersOwnErrorPageIsTheSitesDocument)
{
    const struct {
        const char *path;
        QStringList links;
        const char *text;
    } pages[] = {
        {"/hostile/gone.html", {this->url("/after.html"), QStringLiteral("mailto:gone@hostile.test")}, "mail"},
        {"/missing-page.html", {this->url("/after.html")}, "missing-marker"},
    };
    for (const int parallel : {1, 2}) {
        SCOPED_TRACE(parallel);
        typename TypeParam::Settings settings;
        settings.parallel = parallel;
        this->makeBrowser(settings);
        EXPECT_EQ(this->browser().errorStatus(), 0);  // nothing loaded yet
        for (const auto &page : pages) {
            const QString address = this->url(QString::fromUtf8(page.path));
            this->visit(this->url("/after.html"));
            EXPECT_EQ(this->browser().errorStatus(), 0);
            const int before = this->site().requests(QString::fromUtf8(page.path));
            this->browser().hintUpcoming({address});
            if (parallel > 1) {  // requested ahead, and taken by the visit
                ASSERT_TRUE(this->waitFor([&] { return this->site().requests(QString::fromUtf8(page.path)) > before; }));
            }
            this->reports().clear();
            this->visit(address);
            EXPECT_EQ(this->site().requests(QString::fromUtf8(page.path)), before + 1);
            EXPECT_EQ(this->reports(), QStringList{"complete " + address});  // nothing unreadable
            EXPECT_EQ(this->browser().links(), page.links);
            EXPECT_TRUE(this->browser().pageText().value_or(QString()).contains(QLatin1String(page.text)));
            EXPECT_EQ(this->browser().errorStatus(), 404);  // what only the change watch asks
            this->visit(this->url("/after.html"));
            EXPECT_EQ(this->browser().errorStatus(), 0);
        }
    }
}

TYPED_TEST(BrowserTest, LoadBeyondThePageTimeoutIsGivenUpAndTheNextLoadWorks)
{
    typename TypeParam::Settings settings;
    settings.pageTimeoutMs = 1500;
    this->makeBrowser(settings);
    this->visit(this->url("/hang.html"));
    ASSERT_EQ(this->reports().size(), 2);
    const int unreadableAt = TypeParam::kUnreadableFirst ? 0 : 1;
    EXPECT_EQ(this->reports().at(1 - unreadableAt), "complete " + this->url("/hang.html"));
    EXPECT_TRUE(this->reports().at(unreadableAt).contains(TypeParam::timeoutReason(1.5)))
        << this->reports().at(unreadableAt).toStdString();
    this->visit(this->url("/after.html"));
    EXPECT_EQ(this->reports().last(), "complete " + this->url("/after.html"));
}

TYPED_TEST(BrowserTest, DownloadIsOfferedNeverSavedAndLeavesThePageAsItWas)
{
    this->visit(this->url("/crawl/index.html"));
    const QStringList links = this->browser().links();
    this->visit(this->url("/download.bin"));
    ASSERT_TRUE(this->waitFor([this] { return this->reports().contains(QStringLiteral("download")); }));
    EXPECT_EQ(this->reports(), (QStringList{"complete " + this->url("/crawl/index.html"), "download"}));
    EXPECT_EQ(this->browser().LocationURL(), this->url("/crawl/index.html"));
    EXPECT_EQ(this->browser().links(), links);
    EXPECT_FALSE(links.isEmpty());
}

TYPED_TEST(BrowserTest, NavigationsThatLoadNothingLeaveThePageAndEndTheWaitAtOnce)
{
    this->visit(this->url("/links.html"));
    for (const char *address : {"javascript:void(0)", "mailto:someone@example.com", "unknown-scheme:thing", "", "http://"}) {
        this->browser().Navigate(QString::fromUtf8(address));
        EXPECT_EQ(this->browser().ReadyState(), Browser::kReadyStateComplete) << address;
        EXPECT_EQ(this->browser().LocationURL(), this->url("/links.html")) << address;
    }
    this->visit(this->url("/links.html#part"));  // a jump within the page: a new address, no load
    EXPECT_EQ(this->browser().LocationURL(), this->url("/links.html#part"));
    // None of them completes a document later either, and a load asked for right after the jump
    // loads (Chromium drops one asked for before the jump has landed).
    this->visit(this->url("/after.html"));
    EXPECT_EQ(this->completed(), (QStringList{this->url("/links.html"), this->url("/after.html")}));
}

TYPED_TEST(BrowserTest, LinksAreAbsoluteInDocumentOrderUnderTheBaseAddress)
{
    this->visit(this->url("/links.html"));
    EXPECT_EQ(this->browser().links(), this->site().linksPageLinks());
    this->visit(this->url("/base.html"));
    EXPECT_EQ(this->browser().links(), (QStringList{this->url("/dir/before.html"), this->url("/dir/x.html"),
                                                    this->url("/area.html"), QStringLiteral("http://other.example/y")}));
}

TYPED_TEST(BrowserTest, PageTextIsWhatAReaderSeesAndNoneWithoutADocument)
{
    EXPECT_EQ(this->browser().pageText(), std::nullopt);  // nothing loaded yet
    this->visit(this->url("/reader.html"));
    EXPECT_EQ(PageText::normalised(this->browser().pageText().value_or("<none>")).split(u'\n'),
              (QStringList{"Reader view", "First paragraph & more", "one", "two", "inline"}));
    EXPECT_EQ(this->browser().links(), QStringList());  // read with the text
}

// The document's words whatever its style sheets do with them on a screen, so the text is the
// same in every engine and in a page of any size.
TYPED_TEST(BrowserTest, PageTextIsTheDocumentsWhateverItsStyle)
{
    this->visit(this->url("/styled.html"));
    EXPECT_EQ(PageText::normalised(this->browser().pageText().value_or("<none>")).split(u'\n'),
              (QStringList{"Hidden by a style sheet", "quiet words", "Sidebar on wide screens", "not visible",
                           "left right", "line one", "line two"}));
}

TYPED_TEST(BrowserTest, PageSourceIsTheDocumentInItsCharset)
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
        this->visit(this->url(QString::fromUtf8(c.page)));
        const QString source = this->source();
        EXPECT_TRUE(source.contains(QString::fromUtf8(c.text))) << c.page << ": " << source.left(200).toStdString();
        EXPECT_TRUE(source.startsWith(QStringLiteral("<!DOCTYPE html>"))) << c.page;  // the whole document
    }
    EXPECT_FALSE(this->site().acceptedEncodings().isEmpty());
    EXPECT_TRUE(this->site().acceptedEncodings().last().contains(QStringLiteral("gzip")));
    EXPECT_EQ(this->browser().links(), QStringList{this->url("/after.html")});
}

TYPED_TEST(BrowserTest, CookiesLastAsLongAsTheBrowser)
{
    this->visit(this->url("/setcookie"));
    this->visit(this->url("/showcookie"));
    EXPECT_TRUE(this->source().contains(QStringLiteral("cookie=[session=abc123]"))) << this->source().toStdString();
    this->makeBrowser();
    this->visit(this->url("/showcookie"));
    EXPECT_TRUE(this->source().contains(QStringLiteral("cookie=[]"))) << this->source().toStdString();
}

TYPED_TEST(BrowserTest, GetFormIsFilledAndSubmittedByItsButton)
{
    this->visit(this->url("/form.html"));
    const QString query = QStringLiteral("grüne Äpfel & \"mehr\"");
    this->browser().setFormControlValue("q", query);
    this->browser().clickFormControl("go");
    // The click starts a load of its own, reported like any other.
    ASSERT_TRUE(this->waitFor([this] { return this->completed().size() == 2; }));
    ASSERT_TRUE(this->waitComplete());
    EXPECT_TRUE(this->completed().at(1).startsWith(this->url("/search?q="))) << this->completed().at(1).toStdString();
    EXPECT_TRUE(this->completed().at(1).endsWith(QStringLiteral("&go=Go")));
    EXPECT_EQ(this->site().searchQueries().value(this->site().searchQueries().size() - 1), query);
    EXPECT_TRUE(this->source().contains(QStringLiteral("Results for [grüne Äpfel")));
}

TYPED_TEST(BrowserTest, PostFormSendsItsFieldsAndTheClickedButton)
{
    this->visit(this->url("/postform.html"));
    this->browser().setFormControlValue("who", "Ann Lee");
    this->browser().clickFormControl("send");
    ASSERT_TRUE(this->waitFor([this] { return this->completed().size() == 2; }));
    ASSERT_TRUE(this->waitComplete());
    EXPECT_EQ(this->site().echoedBodies().value(this->site().echoedBodies().size() - 1), "who=Ann+Lee&size=M&send=Send+it");
    EXPECT_EQ(this->completed().last(), this->url("/echo"));
    EXPECT_TRUE(this->source().contains(QStringLiteral("who=[Ann Lee]")));
}

TYPED_TEST(BrowserTest, AFormSubmittedJustBeforeANavigationDoesNotEndItsWait)
{
    this->visit(this->url("/form.html"));
    this->browser().setFormControlValue("q", "late");
    this->browser().clickFormControl("go");
    const int before = int(this->completed().size());
    this->browser().Navigate(this->url("/landing.html"));
    ASSERT_TRUE(this->waitComplete());
    EXPECT_EQ(this->completed().mid(before).value(0), this->url("/landing.html"));
    EXPECT_TRUE(this->source().contains(QStringLiteral("landing-marker")));
}

TYPED_TEST(BrowserTest, DocumentCallsSayWhatIsMissing)
{
    EXPECT_EQ(errorMessageOf([this] { this->browser().links(); }), "The browser holds no document");
    EXPECT_EQ(errorMessageOf([this] { this->browser().setFormControlValue("q", "x"); }), "The browser holds no document");
    EXPECT_EQ(this->browser().pageSource(), std::nullopt);
    EXPECT_EQ(this->browser().LocationURL(), QString());

    auto fill = [this](const char *name) {
        return [this, name] { this->browser().setFormControlValue(QString::fromUtf8(name), "x"); };
    };
    auto click = [this](const char *name) {
        return [this, name] { this->browser().clickFormControl(QString::fromUtf8(name)); };
    };
    const struct {
        const char *page;
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {"/noform.html", fill("q"), "no form on the page"},
        {"/noform.html", click("q"), "no form on the page"},
        {"/form.html", fill("second"), "no control \"second\" in the first form"},  // it is in the second form
        {"/form.html", click("nope"), "no control \"nope\" in the first form"},
    };
    for (const auto &c : cases) {
        this->visit(this->url(QString::fromUtf8(c.page)));
        EXPECT_EQ(errorMessageOf(c.call), QString::fromUtf8(c.message)) << c.page;
    }
}

TYPED_TEST(BrowserTest, StopEndsALoadWithoutADocumentReport)
{
    this->visit(this->url("/after.html"));
    this->browser().Navigate(this->url("/hang.html"));
    ASSERT_EQ(this->browser().ReadyState(), TypeParam::BrowserType::kReadyStateLoading);
    this->browser().Stop();
    EXPECT_EQ(this->browser().ReadyState(), Browser::kReadyStateComplete);
    EXPECT_EQ(this->browser().LocationURL(), this->url("/after.html"));
    this->visit(this->url("/landing.html"));
    EXPECT_EQ(this->completed(), (QStringList{this->url("/after.html"), this->url("/landing.html")}));
}

TYPED_TEST(BrowserTest, BackForwardHomeAndSearch)
{
    typename TypeParam::Settings settings;
    settings.homePage = this->url("/landing.html");
    settings.searchPage = this->url("/form.html");
    this->makeBrowser(settings);
    EXPECT_EQ(errorMessageOf([this] { this->browser().GoBack(); }), "There is no page to go back to");
    EXPECT_EQ(errorMessageOf([this] { this->browser().GoForward(); }), "There is no page to go forward to");
    this->browser().GoHome();
    ASSERT_TRUE(this->waitComplete());
    this->browser().GoSearch();
    ASSERT_TRUE(this->waitComplete());
    // Back and forward may start their loads only as Chromium gets to them: their reports tell.
    this->browser().GoBack();
    ASSERT_TRUE(this->waitFor([this] { return this->completed().size() == 3; }));
    ASSERT_TRUE(this->waitComplete());
    EXPECT_EQ(this->browser().LocationURL(), this->url("/landing.html"));
    this->browser().GoForward();
    ASSERT_TRUE(this->waitFor([this] { return this->completed().size() == 4; }));
    ASSERT_TRUE(this->waitComplete());
    EXPECT_EQ(this->completed(), (QStringList{this->url("/landing.html"), this->url("/form.html"),
                                              this->url("/landing.html"), this->url("/form.html")}));
    EXPECT_EQ(errorMessageOf([this] { this->browser().GoForward(); }), "There is no page to go forward to");
}

// Back walks every page shown, in order, whichever pages were loaded ahead, then has nowhere to
// go: the browser says so before the step (a window greys its button), and GoBack is an error.
// Forward walks them again. A new page drops the pages ahead of the place.
TYPED_TEST(BrowserTest, BackAndForwardWalkEveryPageShownWhateverThePagesLoadedAhead)
{
    // A step of the history, over once the page is shown.
    const auto step = [this](void (Browser::*operation)()) {
        const qsizetype before = this->completed().size();
        (this->browser().*operation)();
        EXPECT_TRUE(this->waitFor([&] { return this->completed().size() == before + 1; }));
        EXPECT_TRUE(this->waitComplete());
    };
    QStringList pages;
    for (int i = 50; i < 56; ++i)
        pages.append(this->url(QStringLiteral("/slow/%1.html").arg(i)));
    for (const int parallel : {1, 4}) {
        SCOPED_TRACE(parallel);
        typename TypeParam::Settings settings;
        settings.parallel = parallel;
        this->makeBrowser(settings);
        QSignalSpy changes(&this->browser(), &Browser::historyChanged);
        EXPECT_FALSE(this->browser().canGoBack());
        EXPECT_FALSE(this->browser().canGoForward());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            this->browser().hintUpcoming(pages.mid(i + 1, this->browser().lookahead()));  // as a follow-all block does
            this->visit(pages[i]);
        }
        this->browser().hintUpcoming({});
        EXPECT_GT(changes.size(), 0);
        for (qsizetype i = pages.size() - 2; i >= 0; --i) {
            ASSERT_TRUE(this->browser().canGoBack()) << i;
            step(&Browser::GoBack);
            EXPECT_EQ(this->browser().LocationURL(), pages[i]);
            EXPECT_TRUE(this->browser().canGoForward());
        }
        EXPECT_FALSE(this->browser().canGoBack());
        EXPECT_EQ(errorMessageOf([this] { this->browser().GoBack(); }), "There is no page to go back to");
        for (qsizetype i = 1; i < pages.size(); ++i) {
            ASSERT_TRUE(this->browser().canGoForward()) << i;
            step(&Browser::GoForward);
            EXPECT_EQ(this->browser().LocationURL(), pages[i]);
        }
        EXPECT_FALSE(this->browser().canGoForward());

        step(&Browser::GoBack);
        step(&Browser::GoBack);
        this->visit(this->url("/after.html"));
        EXPECT_FALSE(this->browser().canGoForward());
        step(&Browser::GoBack);
        EXPECT_EQ(this->browser().LocationURL(), pages[pages.size() - 3]);
    }
}

// --- lookahead -------------------------------------------------------------------------------

TYPED_TEST(BrowserTest, HintedPagesReportExactlyWhatFreshLoadsReport)
{
    // The pages of one visit sequence, of every kind a load can end in.
    const QStringList visits = {"/slow/1.html", "/redirect", "/slow/2.html", "/plain.txt", "/download.bin",
                                "/missing-empty", "/slow/3.html", "/loop", "/slow/4.html"};
    auto run = [&](int parallel) {
        typename TypeParam::Settings settings;
        settings.parallel = parallel;
        this->makeBrowser(settings);
        QStringList seen;
        for (qsizetype i = 0; i < visits.size(); ++i) {
            // What the engine does in a follow-all block: the next pages hinted, then the visit.
            QStringList upcoming;
            for (qsizetype k = i; k < visits.size() && upcoming.size() < this->browser().lookahead(); ++k)
                upcoming.append(this->url(visits[k]));
            this->browser().hintUpcoming(upcoming);
            this->visit(this->url(visits[i]));
            if (visits[i] == u"/download.bin") {  // Chromium may offer it after the load has ended
                EXPECT_TRUE(this->waitFor([this] { return this->reports().contains(QStringLiteral("download")); }));
            }
            seen.append(this->reports());
            seen.append("at " + this->browser().LocationURL() + " links " + this->browser().links().join(u' '));
            this->reports().clear();
        }
        return seen;
    };
    const QStringList sequential = run(1);
    const int before = this->site().requests("/slow/3.html");
    EXPECT_EQ(run(4), sequential);
    EXPECT_EQ(this->site().requests("/slow/3.html") - before, 1);  // requested ahead once, not again
}

TYPED_TEST(BrowserTest, ReplacedHintsAreDroppedAndAFreshRequestTakesTheirPlace)
{
    typename TypeParam::Settings settings;
    settings.parallel = 4;
    this->makeBrowser(settings);
    this->browser().hintUpcoming({this->url("/slow/30.html"), this->url("/slow/31.html")});
    ASSERT_TRUE(this->waitFor([this] {
        return this->site().requests("/slow/30.html") == 1 && this->site().requests("/slow/31.html") == 1;
    }));
    this->browser().hintUpcoming({this->url("/slow/31.html")});  // 30 dropped, 31 kept
    EXPECT_EQ(TypeParam::ahead(this->browser()), QStringList{this->url("/slow/31.html")});
    this->browser().hintUpcoming({});
    EXPECT_TRUE(TypeParam::ahead(this->browser()).isEmpty());
    this->visit(this->url("/slow/30.html"));
    EXPECT_EQ(this->site().requests("/slow/30.html"), 2);
    EXPECT_EQ(this->completed(), QStringList{this->url("/slow/30.html")});
}

TYPED_TEST(BrowserTest, OnePageAtATimeTakesNoHints)
{
    typename TypeParam::Settings settings;
    settings.parallel = 1;
    this->makeBrowser(settings);
    EXPECT_EQ(this->browser().lookahead(), 0);
    this->browser().hintUpcoming({this->url("/slow/40.html")});
    EXPECT_TRUE(TypeParam::ahead(this->browser()).isEmpty());
    this->visit(this->url("/after.html"));
    EXPECT_EQ(this->site().requests("/slow/40.html"), 0);
}

} // namespace
