// gleanor-run end to end: the real browser crawling pages served on 127.0.0.1, driven as a
// child process with --out into a temporary folder.

#include "EventWait.h"
#include "QtPrinters.h"
#include "RunnerProcess.h"
#include "TestSite.h"
#include "TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

class GleanorRunTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_work.isValid()); }

    QString url(const QString &path) const { return m_site.url(path); }
    QString path(const QString &name) const { return m_work.filePath(name); }
    QString outDir() const { return path(QStringLiteral("out")); }

    // A script file as the window saves it: UTF-8 with a byte-order mark, CR LF.
    QString writeScript(const QStringList &lines, const QString &name = QStringLiteral("job.scrx"))
    {
        writeFile(name, QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        return path(name);
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes(const QString &file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A box the run wrote with --out.
    QStringList box(const QString &name) const
    {
        return TextFile::splitLines(QString::fromUtf8(fileBytes(QDir(outDir()).filePath(name + QStringLiteral(".txt")))));
    }

    // Runs the script with --out and the given extra options; expects the exit status.
    RunOutcome run(const QStringList &script, int expectedExit = 0, const QStringList &options = {},
                   const QStringList &environment = {})
    {
        const QString file = writeScript(script);
        const RunOutcome outcome = runGleanor(options + QStringList{"--out", outDir(), file}, environment);
        EXPECT_TRUE(outcome.finished) << outcome.err.toStdString();
        EXPECT_EQ(outcome.exitCode, expectedExit) << outcome.err.toStdString();
        return outcome;
    }

    QStringList mails(const QStringList &names, const char *domain) const
    {
        QStringList list;
        for (const QString &n : names)
            list.append(n + u'@' + QLatin1String(domain));
        return list;
    }

    TestSite m_site;
    QTemporaryDir m_work;
};

TEST_F(GleanorRunTest, ASiteKeptInByFiltersIsCrawledOncePerPageAtAnyDepth)
{
    // Every page links to another host and to fragments, which the filters refuse. The block's
    // second line adds a harmless exclude text each time it runs: the exclude box counts the runs.
    const QString site = url("/filtered/");
    run({QStringLiteral("AddLinkToFollow \"%1\"").arg(site + "0.html"), QStringLiteral("OnlyTextInLink \"%1\"").arg(site),
         QStringLiteral("ExcludeTextInLink \"#\""), QStringLiteral("FollowAllLinksInFollow \"50\""),
         QStringLiteral("ExtractEMailsToResult"), QStringLiteral("ExcludeTextInLink \"counted run\""),
         QStringLiteral("FollowAllLinksInFollowEnd")});
    // Each page visited once: recorded by its load's report and by the visit.
    const QStringList history = box("history");
    QStringList expected;
    for (int k = 0; k < TestSite::kFilteredPages; ++k) {
        expected.append(QStringLiteral("p%1@filtered.test").arg(k));
        EXPECT_EQ(history.count(site + QStringLiteral("%1.html").arg(k)), 2) << k;
    }
    QStringList result = box("result");
    result.sort();
    expected.sort();
    EXPECT_EQ(result, expected);
    // One run per page inside the block, and one more at the top level.
    EXPECT_EQ(box("exclude").count(QStringLiteral("counted run")), TestSite::kFilteredPages + 1);
}

TEST_F(GleanorRunTest, CrawlCollectsMailsDownToTheGivenDepth)
{
    // The follow box gets a.html; depth 1 makes two passes below it: c, then d. e is one too deep.
    const RunOutcome o = run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/crawl/index.html")),
                              "ExtractLinksToFollow", "FollowAllLinksInFollow \"1\"", "ExtractEMailsToResult",
                              "FollowAllLinksInFollowEnd"});
    EXPECT_EQ(box("result"), mails({"a", "c", "d"}, "crawl.test"));
    EXPECT_EQ(box("follow"), QStringList{url("/crawl/a.html")});
    EXPECT_EQ(box("visited"), (QStringList{url("/crawl/index.html"), url("/crawl/a.html"), url("/crawl/c.html"),
                                           url("/crawl/d.html")}));
    EXPECT_FALSE(box("history").contains(url("/crawl/e.html")));
    // The home page was loaded before the run, as the window does at start-up.
    EXPECT_EQ(box("history").value(0), "about:blank");
    // Progress into a pipe: a plain line per page, no line rewritten in place.
    EXPECT_TRUE(o.err.contains("pages 1, results 0: " + url("/crawl/index.html") + "\n")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("pages 4, results 2: " + url("/crawl/d.html") + "\n")) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains(u'\r'));
}

TEST_F(GleanorRunTest, HttpEngineStartsNoChromiumAndNeedsNoDisplay)
{
    // Neither a display platform nor Chromium's helper process is there: only a run that starts
    // neither can succeed.
    run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/crawl/index.html")), "ExtractEMailsToResult"}, 0,
        {"--engine", "http"}, {"QT_QPA_PLATFORM=no-such-platform", "QTWEBENGINEPROCESS_PATH=/nonexistent"});
    EXPECT_EQ(box("result"), QStringList{"index@crawl.test"});
    EXPECT_EQ(box("history"), (QStringList{"about:blank", url("/crawl/index.html"), url("/crawl/index.html")}));
}

TEST_F(GleanorRunTest, RedirectIsRecordedAsTheFinalAddressThenTheRequestedOne)
{
    run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/redirect")), "SearchTextInSourceToResult \"landing-marker\""});
    EXPECT_EQ(box("history"), (QStringList{"about:blank", url("/landing.html"), url("/redirect")}));
    EXPECT_EQ(box("visited"), (QStringList{url("/landing.html"), url("/redirect")}));
    EXPECT_EQ(box("result"), QStringList{url("/landing.html")});
}

// A redirect to a local file: both engines record the visit, and warn, at the address asked for;
// no box and no warning names the file.
TEST_F(GleanorRunTest, RedirectToAFileIsRecordedAtTheAddressAskedForByBothEngines)
{
    const QString asked = url("/to-file");
    for (const char *engine : {"chromium", "http"}) {
        SCOPED_TRACE(engine);
        const RunOutcome o = run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(asked)}, 0, {"--engine", engine});
        EXPECT_EQ(box("visited"), QStringList{asked});
        EXPECT_EQ(box("history"), (QStringList{"about:blank", asked, asked}));
        EXPECT_EQ(o.err.count(QStringLiteral("warning: cannot read %1:").arg(asked)), 1) << o.err.toStdString();
        EXPECT_FALSE(o.err.contains(QStringLiteral("file://"))) << o.err.toStdString();
    }
}

TEST_F(GleanorRunTest, FormIsFilledAndSubmittedByItsButton)
{
    // The click only starts the load; a script waits for the answer page before reading it.
    run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/form.html")), "FillTextInBrowser \"q\":\"Grüße aus Köln\"",
         "ClickOnButtonInBrowser \"go\"", "Wait \"5000\"", "GetTextBetweenInSourceToResult \"Results for [\":\"]\""});
    EXPECT_EQ(m_site.searchQueries(), QStringList{QStringLiteral("Grüße aus Köln")});
    ASSERT_EQ(box("result").size(), 1);
    EXPECT_TRUE(box("result").at(0).startsWith(QStringLiteral("Grüße aus Köln - %1").arg(url("/search?q="))));
}

struct MailCase {
    const char *command;
    QStringList expected;  // "PAGE" stands for the page's address less "http://"
};

void PrintTo(const MailCase &c, std::ostream *out)
{
    *out << c.command;
}

class MailShapesTest : public GleanorRunTest, public testing::WithParamInterface<MailCase> {};

TEST_P(MailShapesTest, EveryDocumentedShapeOfMailLink)
{
    run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/mail.html")), QLatin1String(GetParam().command)});
    QStringList expected = GetParam().expected;
    expected.replaceInStrings(QStringLiteral("PAGE"), url(QString()).mid(7));
    EXPECT_EQ(box("result"), expected);
}

// The browser gives a link's scheme in small letters (MAILTO:DORA@... reads mailto:DORA@...).
INSTANTIATE_TEST_SUITE_P(
    Modes, MailShapesTest,
    testing::Values(MailCase{"ExtractEMailsToResult",
                             {"anna@mail.test", "ben@mail.test", "cleo@mail.test", "DORA@MAIL.TEST", "", "PAGE/contact"}},
                    MailCase{"ExtractEMailLinkToResult",
                             {"mailto:anna@mail.test?subject=Hi", "mailto:ben@mail.test,cleo@mail.test",
                              "mailto:DORA@MAIL.TEST", "mailto:", "http://PAGE/contact?via=mailto:eve@mail.test"}},
                    MailCase{"ExtractEMailTagToResult",
                             {"anna@mail.test?subject=Hi", "ben@mail.test,cleo@mail.test", "DORA@MAIL.TEST", "",
                              "PAGE/contact?via=mailto:eve@mail.test"}}),
    [](const testing::TestParamInfo<MailCase> &info) { return std::string(info.param.command); });

TEST_F(GleanorRunTest, SearchFindsTextAtTheEndOfAVeryLongSourceLine)
{
    run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/long.html")), "SearchTextInSourceToResult \"needle-FOUND\"",
         "GetTextBetweenInSourceToResult \"NEEDLE-\":\"-END\""});
    EXPECT_EQ(box("result"), (QStringList{url("/long.html"), QStringLiteral("found - %1").arg(url("/long.html"))}));
}

TEST_F(GleanorRunTest, PagesInSingleByteCharsetsAreSearchedAsText)
{
    QStringList script;
    for (const char *page : {"/cp1252.html", "/latin1.html"})
        script << QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url(QLatin1String(page)))
               << "SearchTextInSourceToResult \"Grüße\"" << "GetTextBetweenInSourceToResult \"aus \":\", am\"";
    run(script);
    EXPECT_EQ(box("result"), (QStringList{url("/cp1252.html"), QStringLiteral("Köln - %1").arg(url("/cp1252.html")),
                                          url("/latin1.html"), QStringLiteral("Köln - %1").arg(url("/latin1.html"))}));
}

TEST_F(GleanorRunTest, PageThatNeverFinishesIsGivenUpAndTheRunGoesOn)
{
    run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/hang.html")),
         QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/after.html")), "SearchTextInSourceToResult \"after-marker\""},
        0, {"--page-timeout", "2"});
    // Recorded like a page that failed to load: its report, then the visit.
    EXPECT_EQ(box("history"), (QStringList{"about:blank", url("/hang.html"), url("/hang.html"), url("/after.html"),
                                           url("/after.html")}));
    EXPECT_EQ(box("result"), QStringList{url("/after.html")});
}

TEST_F(GleanorRunTest, DownloadIsRefusedAndTheRunGoesOn)
{
    const QString home = path(QStringLiteral("home"));
    QDir().mkpath(home);
    run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/after.html")),
         QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/download.bin")),
         "SearchTextInSourceToResult \"after-marker\"",
         QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/landing.html")), "SearchTextInSourceToResult \"landing-marker\""},
        0, {}, {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_DOWNLOAD_DIR=" + home + "/Downloads"});
    // The page stayed as it was, and the run went on past it.
    EXPECT_EQ(box("result"), (QStringList{url("/after.html"), url("/landing.html")}));
    EXPECT_EQ(m_site.requests("/download.bin"), 1);
    QDirIterator files(m_work.path(), {"report.pdf*", "*.crdownload"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
}

TEST_F(GleanorRunTest, PageDialogsDoNotHoldTheRun)
{
    run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/alert.html")), "SearchTextInSourceToResult \"alert-marker\""});
    EXPECT_EQ(box("result"), QStringList{url("/alert.html")});
}

TEST_F(GleanorRunTest, ChangeDetectionStoresTheChecksumThenReportsEveryRunAfterAChange)
{
    const QString line = QStringLiteral("CheckIfWebsiteChangeToResult \"%1\":\"\"").arg(url("/watch.html"));
    const QString script = writeScript({line});
    auto runOnce = [&] {
        const RunOutcome o = runGleanor({"--save-script", "--out", outDir(), script});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        return box("result");
    };

    EXPECT_EQ(runOnce(), QStringList());
    const QByteArray stored = fileBytes(script);
    // Saved as the window saves scripts: a byte-order mark, CR LF, the checksum in the line.
    ASSERT_TRUE(stored.startsWith("\xEF\xBB\xBF") && stored.endsWith("\"\r\n")) << stored.toStdString();
    const QRegularExpression checksumLine(QStringLiteral("^CheckIfWebsiteChangeToResult \"[^\"]+\":\"[0-9A-F]{8}\"$"));
    EXPECT_TRUE(checksumLine.match(TextFile::decode(stored).trimmed()).hasMatch()) << stored.toStdString();

    EXPECT_EQ(runOnce(), QStringList());  // unchanged
    EXPECT_EQ(fileBytes(script), stored);

    m_site.setWatchText(QStringLiteral("second version"));
    EXPECT_EQ(runOnce(), QStringList{url("/watch.html")});
    EXPECT_EQ(runOnce(), QStringList{url("/watch.html")});  // every run, the stored checksum stays
    EXPECT_EQ(fileBytes(script), stored);
}

QStringList sigcrawlScript(const TestSite &site)
{
    return {QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url("/sigcrawl/index.html")), "ExtractLinksToFollow",
            "FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"};
}

TEST_F(GleanorRunTest, SignalStopsAfterTheCurrentLineAndTheBoxesAreWritten)
{
    // One page at a time, so the request for page 3 means the crawl has reached it.
    RunnerProcess runner({"--parallel", "1", "--out", outDir(), writeScript(sigcrawlScript(m_site))});
    // Page 3 is held until the runner has taken the signal in: the stop lands mid-crawl.
    ASSERT_TRUE(waitUntil([&] { return m_site.requests("/sigcrawl/3.html") > 0; }, kRunnerWaitMs));
    runner.sendSignal(SIGINT);
    ASSERT_TRUE(runner.waitForStderr(QStringLiteral("stopping"), kRunnerWaitMs)) << runner.standardError().toStdString();
    m_site.server().release();
    ASSERT_TRUE(runner.finish(kRunnerWaitMs));
    EXPECT_EQ(runner.exitCode(), 0) << runner.standardError().toStdString();

    // Page 3's block ran to its end; no later page was visited.
    EXPECT_EQ(box("result"), mails({"p1", "p2", "p3"}, "sig.test"));
    EXPECT_EQ(m_site.requests("/sigcrawl/4.html"), 0);
    EXPECT_EQ(box("follow").size(), 20);
    EXPECT_EQ(box("visited").size(), 4);
}

TEST_F(GleanorRunTest, SecondSignalEndsAtOnceWithTheBoxesWritten)
{
    RunnerProcess runner({"--parallel", "1", "--out", outDir(), writeScript(sigcrawlScript(m_site))});
    ASSERT_TRUE(waitUntil([&] { return m_site.requests("/sigcrawl/3.html") > 0; }, kRunnerWaitMs));
    runner.sendSignal(SIGTERM);
    ASSERT_TRUE(runner.waitForStderr(QStringLiteral("stopping"), kRunnerWaitMs));
    runner.sendSignal(SIGTERM);  // page 3 still hangs: only the second signal can end this
    ASSERT_TRUE(runner.finish(kRunnerWaitMs));
    EXPECT_EQ(runner.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(box("result"), mails({"p1", "p2"}, "sig.test"));
    EXPECT_EQ(box("follow").size(), 20);
}

TEST_F(GleanorRunTest, NoPageEndsOrStallsACrawl)
{
    // A dozen pages that hang, crash, fail, loop, open pop-ups, point at local files or send
    // themselves elsewhere: each is one page of the crawl, the pages after them are read.
    QElapsedTimer clock;
    clock.start();
    const RunOutcome o = run({QStringLiteral("AddLinkToFollow \"%1\"").arg(url("/hostile/hub.html")),
                              "FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"},
                             0, {"--page-timeout", "10"});
    std::printf("the hostile hub took %.1f s\n", double(clock.elapsed()) / 1000);
    const QStringList result = box("result");
    for (const char *name : {"hub", "popups", "filelink", "gone", "selfnav"})
        EXPECT_TRUE(result.contains(QStringLiteral("%1@hostile.test").arg(QLatin1String(name)))) << name;
    EXPECT_EQ(m_site.requests("/after.html"), 1);
    EXPECT_TRUE(box("history").contains(url("/landing.html")));
    // One warning for each page that cannot be read, naming it.
    for (const QString &page : {url("/hostile/busy-inline.html"), url("/hostile/loop"), url("/no/such/page.html")})
        EXPECT_EQ(o.err.count(QStringLiteral("warning: cannot read %1:").arg(page)), 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QRegularExpression("warning: cannot read http://127.0.0.1:\\d+/reset.html: .*RESET")))
        << o.err.toStdString();
    // Neither the browser's error pages nor local files were taken for the site's links.
    for (const QString &visited : box("visited")) {
        EXPECT_FALSE(visited.startsWith("file:")) << visited.toStdString();
        EXPECT_TRUE(visited.startsWith("http://127.0.0.1:") || visited == "about:blank") << visited.toStdString();
    }
}

TEST_F(GleanorRunTest, ABoxFilledByTheBrowsersOwnReportEndsTheRunWithEveryBoxWritten)
{
    // The history box is filled exactly by the report of the third page's load: about:blank and
    // two visits (each page twice), then the third page's first line does not fit.
    const QString a = url("/crawl/index.html"), b = url("/crawl/a.html"), c = url("/crawl/c.html");
    const qsizetype capacity = QStringLiteral("about:blank").size() + 1 + 2 * (a.size() + 1) + 2 * (b.size() + 1) + c.size();
    const RunOutcome o = run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(a), "ExtractEMailsToResult",
                              QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(b), "ExtractEMailsToResult",
                              QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(c), "ExtractEMailsToResult"},
                             1, {}, {QStringLiteral("GLEANOR_BOX_CAPACITY=%1").arg(capacity)});
    EXPECT_TRUE(o.err.contains("error: Fehler beim Einfügen einer Zeile in RichEdit")) << o.err.toStdString();
    EXPECT_EQ(box("history"), (QStringList{"about:blank", a, a, b, b}));
    EXPECT_EQ(box("result"), mails({"index", "a"}, "crawl.test"));
}

TEST_F(GleanorRunTest, ACheckpointKeepsWhatWasCollectedThroughAKill)
{
    RunnerProcess runner({"--out", outDir(), "--checkpoint", "0.2", "--page-timeout", "120",
                          writeScript(sigcrawlScript(m_site))});
    // Page 3 is held: by then pages 1 and 2 are harvested, and a checkpoint shows them.
    ASSERT_TRUE(waitUntil([&] { return m_site.requests("/sigcrawl/3.html") > 0; }, kRunnerWaitMs));
    ASSERT_TRUE(waitUntil([&] { return box("result") == mails({"p1", "p2"}, "sig.test"); }, kRunnerWaitMs))
        << box("result").join(' ').toStdString();
    runner.sendSignal(SIGKILL);
    ASSERT_TRUE(runner.finish(kRunnerWaitMs));
    EXPECT_EQ(box("result"), mails({"p1", "p2"}, "sig.test"));
    EXPECT_EQ(box("follow").size(), 20);
    EXPECT_EQ(box("history").mid(1, 2), (QStringList{url("/sigcrawl/index.html"), url("/sigcrawl/index.html")}));
}

TEST_F(GleanorRunTest, CommandErrorEndsTheRunWithItsMessageAndTheBoxesWritten)
{
    struct Case {
        QString failing;
        QString message;
    } cases[] = {
        {"RemoveLinesFromFileInResult \"" + path("missing.txt") + "\"", "error: Cannot open file \"" + path("missing.txt")},
        {"FillTextInBrowser \"nope\":\"x\"", "error: no control \"nope\" in the first form"},
    };
    for (const Case &c : cases) {
        const RunOutcome o = run({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(url("/form.html")),
                                  QStringLiteral("AddLinkToFollow \"before\""), c.failing, "AddLinkToFollow \"after\""},
                                 1);
        EXPECT_TRUE(o.err.contains(c.message)) << o.err.toStdString();
        EXPECT_EQ(box("follow"), QStringList{"before"});
    }
}

TEST_F(GleanorRunTest, BadUsageOrUnreadableInputExitsTwo)
{
    const QString script = writeScript({"AddLinkToFollow \"x\""});
    const struct Case {
        QStringList args;
        const char *message;
    } cases[] = {
        {{}, "no script given"},
        {{"--frobnicate", script}, "frobnicate"},
        {{"--page-timeout", "soon", script}, "--page-timeout"},
        {{path("absent.scrx")}, "absent.scrx"},
        {{"--follow", path("absent.txt"), script}, "absent.txt"},
    };
    for (const Case &c : cases) {
        const RunOutcome o = runGleanor(c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(o.err.contains(QLatin1String(c.message))) << o.err.toStdString();
    }
}

TEST_F(GleanorRunTest, BoxesComeFromFilesAndTheResultGoesToStdoutWithoutOut)
{
    writeFile("follow.txt", "http://one.test/\r\nhttp://two.test/\r\nhttp://one.test/\r\n");
    writeFile("result.txt", "kept\n");
    writeFile("exclude.txt", "two\n");
    writeFile("only.txt", "\xEF\xBB\xBFtest\n");
    const QString script = writeScript({"SurfToFollowUrlOnly \"about:blank\"", "CheckDoubleLinesIn \"follow\"",
                                        "GenerateLinksToResult \"n$\\1:3:1\\$.html\""});
    const RunOutcome o = runGleanor({"--quiet", "--follow", path("follow.txt"), "--result", path("result.txt"),
                                     "--exclude", path("exclude.txt"), "--only", path("only.txt"), script});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "kept\nn1.html\nn2.html\nn3.html\n");
    EXPECT_FALSE(o.err.contains("pages 1")) << o.err.toStdString();  // --quiet
    if (::geteuid() == 0) {  // the sandbox is off only because the test asked for it: that is said
        EXPECT_TRUE(o.err.contains("warning: running as root with the Chromium sandbox turned off"));
    }

    const RunOutcome out = runGleanor({"--quiet", "--follow", path("follow.txt"), "--exclude", path("exclude.txt"),
                                       "--only", path("only.txt"), "--out", outDir(), script});
    EXPECT_EQ(out.out, QString());
    EXPECT_EQ(box("follow"), (QStringList{"http://one.test/", "http://two.test/"}));
    EXPECT_EQ(box("exclude"), QStringList{"two"});
    EXPECT_EQ(box("only"), QStringList{"test"});
    EXPECT_EQ(fileBytes(QDir(outDir()).filePath("script.scrx")),
              QByteArray("SurfToFollowUrlOnly \"about:blank\"\nCheckDoubleLinesIn \"follow\"\n"
                         "GenerateLinksToResult \"n$\\1:3:1\\$.html\"\n"));
}

// --check reads the script, and only it: a line per finding with its number as a user counts
// lines, exit status 1 with findings, 0 when clean, 2 when the script cannot be read. Neither a
// display platform nor Chromium's helper process is there: a check must need neither.
TEST_F(GleanorRunTest, CheckPrintsALinePerFindingAndRunsNothing)
{
    const QStringList noBrowser = {"QT_QPA_PLATFORM=no-such-platform", "QTWEBENGINEPROCESS_PATH=/nonexistent"};
    const QString faulty = writeScript({"ExcludeTextInLink \"wait\"", "", "FollowAllLinksInFollow \"x\"",
                                        "RemoveLinesFromFileInResult \"absent.txt\"", "FollowAllLinksInFollowEnd",
                                        QStringLiteral("AddLinkToFollow \"%1\"").arg(url("/crawl/index.html"))},
                                       "faulty.scrx");
    const RunOutcome o = runGleanor({"--check", faulty}, noBrowser);
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
    const QStringList lines = TextFile::splitLines(o.out);
    ASSERT_EQ(lines.size(), 4) << o.out.toStdString();
    const char *expected[] = {":1: Fires 2 commands, ExcludeTextInLink and Wait", ":3: FollowAllLinksInFollow starts no block",
                              ":4: RemoveLinesFromFileInResult would end the run", ":5: Ends no follow-all block"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].startsWith(faulty + QLatin1String(expected[i]))) << lines[i].toStdString();
    // A file the script names is looked for in the folder the program runs in, as a run opens it.
    EXPECT_TRUE(lines[2].contains(QDir::current().absoluteFilePath("absent.txt"))) << lines[2].toStdString();
    EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();

    const QString clean = writeScript({"AddLinkToFollow \"x\"", "FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult",
                                       "FollowAllLinksInFollowEnd"},
                                      "clean.scrx");
    const RunOutcome c = runGleanor({"--check", clean}, noBrowser);
    EXPECT_EQ(c.exitCode, 0) << c.err.toStdString();
    EXPECT_EQ(c.out, QString());
    EXPECT_EQ(fileBytes(clean), QByteArray("\xEF\xBB\xBF") + "AddLinkToFollow \"x\"\r\nFollowAllLinksInFollow \"0\"\r\n"
                                                              "ExtractEMailsToResult\r\nFollowAllLinksInFollowEnd\r\n");

    const RunOutcome unreadable = runGleanor({"--check", path("absent.scrx")}, noBrowser);
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_TRUE(unreadable.err.contains("absent.scrx")) << unreadable.err.toStdString();
    const RunOutcome misused = runGleanor({"--check", "--out", outDir(), clean}, noBrowser);
    EXPECT_EQ(misused.exitCode, 2);
    EXPECT_TRUE(misused.err.contains("--check checks the script only: leave out --out")) << misused.err.toStdString();
}

} // namespace
