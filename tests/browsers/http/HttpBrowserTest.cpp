// The HTTP browser against pages served on 127.0.0.1: what only this engine does (its limits,
// local files, how it requests ahead). The Browser tests both engines run are in
// tests/browsers/BrowserTest.cpp.

#include "EngineUnderTest.h"
#include "EventWait.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class HttpBrowserTest : public BrowserFixture<HttpEngine> {};

// No script runs here: a click that submits a form starts its load at once.
TEST_F(HttpBrowserTest, AClickThatSubmitsAFormIsBusyAtOnce)
{
    visit(url("/form.html"));
    browser().clickFormControl("go");
    EXPECT_EQ(browser().ReadyState(), HttpBrowser::kReadyStateLoading);
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(completed().size(), 2);
}

// The source is the answer as it came (decoded), not a tree serialised again.
TEST_F(HttpBrowserTest, PageSourceIsTheAnswerAsItCame)
{
    visit(url("/cp1252.html"));
    EXPECT_TRUE(source().startsWith(QStringLiteral("<!DOCTYPE html><html><head><title>cp</title>"))) << source().toStdString();
    visit(url("/gzip.html"));
    EXPECT_TRUE(source().startsWith(QStringLiteral("<!DOCTYPE html>\n<html>"))) << source().toStdString();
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
    ASSERT_TRUE(waitUntil([] { return s_site->requests("/slow/12.html") == 1; }, kWaitMs));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        browser().hintUpcoming(pages.mid(i, 3));
        visit(pages[i]);
    }
    EXPECT_EQ(completed(), pages);
    EXPECT_LE(s_site->maxConcurrentSlow(), 3);
    for (int n = 10; n < 20; ++n)
        EXPECT_EQ(s_site->requests(QStringLiteral("/slow/%1.html").arg(n)), 1) << n;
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
    ASSERT_TRUE(waitUntil([] { return s_site->requests("/slow/52.html") == 1; }, kWaitMs));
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

} // namespace
