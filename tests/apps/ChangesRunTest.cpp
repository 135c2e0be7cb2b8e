// gleanor-run --changes end to end: sites served on 127.0.0.1 that the tests edit between runs.

#include "QtPrinters.h"
#include "RunnerProcess.h"
#include "SiteEdits.h"
#include "SiteFolder.h"
#include "TestServer.h"
#include "TextFile.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <signal.h>

namespace {

// Pages by path, each answering with a status and a body the test sets; held pages answer only
// after release().
class EditableSite {
public:
    // The handler runs on the server's threads while the test edits pages on its own, so
    // everything they share is touched under m_mutex.
    EditableSite()
    {
        m_server.http().Get(R"(/.*)", [this](const httplib::Request &request, httplib::Response &response) {
            const QString path = QString::fromStdString(request.path);
            std::pair<int, QString> page;
            bool held = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // A path never set answers 404 and is not counted, so requests() tells only of
                // pages the site has.
                if (!m_pages.contains(path)) {
                    response.status = 404;
                    return;
                }
                // Copied under the lock: a held page later answers with what it had when the
                // request came in, even if set() changes it meanwhile.
                page = m_pages.value(path);
                held = m_held.contains(path);
                ++m_requests;
                m_heldArrived += held ? 1 : 0;
            }
            // Waits outside the lock. Holding m_mutex here would block set(), requests() and every
            // other page until release().
            if (held) {
                m_arrived.notify_all();
                m_server.hold();
            }
            response.status = page.first;
            // An empty body sends no content at all, which is how a test makes an error without a
            // page.
            if (!page.second.isEmpty())
                response.set_content(page.second.toStdString(), "text/html; charset=utf-8");
        });
        // Started last, when the handler is in place.
        m_server.start();
    }
    // A page with text and links to other paths of the site.
    void set(const QString &path, const QString &body, const QStringList &links = {}, int status = 200)
    {
        // One arg() call fills in both, so a "%1" inside the body stays as it is.
        QString html = QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head><body>\n%2\n").arg(path, body);
        for (const QString &link : links)
            html += QStringLiteral("<p><a href=\"%1\">more</a></p>\n").arg(link);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pages[path] = {status, html + QStringLiteral("</body></html>\n")};
    }
    // The body goes out exactly as given, with no title or links added, for tests that care about
    // the markup itself or want no page at all.
    void setRaw(const QString &path, int status, const QString &body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pages[path] = {status, body};
    }
    // Holds requests that come in from now on. The path must also be set, since an unknown one
    // answers 404 before the hold is looked at.
    void hold(const QString &path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.insert(path);
    }
    void release() { m_server.release(); }
    // Waits until a request for a held page has come in: from then on a run that asks one page
    // at a time asks nothing more until release().
    bool waitForHeldRequest(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before waiting, so a request that came in before this call is
        // not missed. Returns false when the time runs out.
        return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_heldArrived > 0; });
    }
    int requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    QString url(const QString &path) const { return m_server.url(path); }

private:
    TestServer m_server;
    mutable std::mutex m_mutex;
    QMap<QString, std::pair<int, QString>> m_pages;
    QSet<QString> m_held;
    int m_requests = 0;
    // Never set back to 0, so waitForHeldRequest() waits only for the first held request of a
    // site; a later call returns at once.
    int m_heldArrived = 0;
    std::condition_variable m_arrived;
};

// Each test gets its own folder, and every run in it uses the same store and out folder. The store
// left by one run is what the next one compares with, so the order of runs and edits within a test
// matters.
class ChangesRunTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_work.isValid()); }

    QString path(const QString &name) const { return m_work.filePath(name); }
    QString store() const { return path(QStringLiteral("site.store")); }
    QString outDir() const { return path(QStringLiteral("out")); }
    // Writes the same file each time, so a new script replaces the last. The file is closed on
    // return, so its contents are written out before a runner is started on it.
    QString script(const QStringList &lines) const
    {
        QFile file(path(QStringLiteral("job.scrx")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(TextFile::encodeScript(lines));
        return file.fileName();
    }
    // The whole site below base from its index page.
    QStringList crawl(const QString &base) const { return SiteEdits::crawlScript(base); }
    // The options come after the defaults, so a test's own "--engine" follows "--engine http" on
    // the command line. The script is last.
    QStringList arguments(const QStringList &lines, const QStringList &options) const
    {
        return QStringList{"--engine", "http", "--quiet", "--changes", store(), "--out", outDir()} + options
               + QStringList{script(lines)};
    }
    // Uses EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a
    // value. The tests expect exit code 0 for a completed run, 3 for changes found under
    // --changes-exit and 2 for a store that cannot be used.
    RunOutcome run(const QStringList &lines, int expectedExit, const QStringList &options = {})
    {
        const RunOutcome outcome = runGleanor(arguments(lines, options));
        EXPECT_TRUE(outcome.finished) << outcome.err.toStdString();
        EXPECT_EQ(outcome.exitCode, expectedExit) << outcome.err.toStdString();
        return outcome;
    }
    // A file that cannot be opened gives a marker text, which tells it from an empty file in a
    // failed comparison.
    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // changes.tsv without its header, each line as "kind address detail" with the detail's
    // time cut off.
    QStringList reported() const
    {
        // value() gives an empty string past the end, so a missing or short file fails the checks
        // instead of stopping the test program.
        QStringList lines = TextFile::splitLines(QString::fromUtf8(bytes(QDir(outDir()).filePath("changes.tsv"))));
        EXPECT_EQ(lines.value(0), "kind\taddress\twhen\tdetail");
        QStringList rows;
        for (const QString &line : lines.mid(1)) {
            const QStringList f = line.split(u'\t');
            // The third field, the time, is left out because it differs from run to run. A detail
            // "not reached; last read ..." becomes "not reached"; a row without a detail would end
            // in a space, which trimmed() takes off.
            rows.append((f.value(0) + u' ' + f.value(1) + u' ' + f.value(3).section(QStringLiteral("; last read"), 0, 0)).trimmed());
        }
        return rows;
    }
    // The rest of the first line that holds "changes: ", whose length is the 9 skipped here. Empty
    // when the run wrote no such line.
    static QString summary(const RunOutcome &o)
    {
        const qsizetype at = o.err.indexOf(QLatin1String("changes: "));
        return at < 0 ? QString() : o.err.mid(at + 9).section(u'\n', 0, 0);
    }

    QTemporaryDir m_work;
};

TEST_F(ChangesRunTest, NewChangedAndGonePagesAreReportedAndAnUnchangedSiteReportsNothing)
{
    EditableSite site;
    site.set("/index.html", "<h1>Shop</h1>", {"/a.html", "/b.html", "/c.html", "/d.html"});
    site.set("/a.html", "<p>Apples cost 3 euros.</p>");
    site.setRaw("/b.html", 200,
                "<html><head><script>var token = 'x1';</script></head><body><p class=\"x\" id=\"y\">Bananas</p>\n"
                "<div>are yellow</div></body></html>");
    site.set("/c.html", "<p>Cherries</p>");
    site.set("/d.html", "<p>Dates</p>");
    const QStringList lines = crawl(site.url("/"));

    // With nothing to compare with, the first run reports no page as new and exits with 0 even
    // under --changes-exit.
    RunOutcome o = run(lines, 0, {"--changes-exit"});
    EXPECT_EQ(summary(o), "first run: 5 pages remembered");
    EXPECT_TRUE(reported().isEmpty());
    o = run(lines, 0, {"--changes-exit"});
    EXPECT_TRUE(summary(o).startsWith("nothing changed since ")) << o.err.toStdString();
    EXPECT_TRUE(reported().isEmpty());

    // a: new text. b: another script token, attributes in another order, other white space.
    // c: an error without a page. d: no longer linked. e: new.
    site.set("/index.html", "<h1>Shop</h1>", {"/a.html", "/b.html", "/c.html", "/e.html"});
    site.set("/a.html", "<p>Apples cost 4 euros.</p>");
    site.setRaw("/b.html", 200,
                "<html><head><script>var token = 'x2';</script></head>\n<body>\n  <p id=\"y\" class=\"x\">\n"
                "    Bananas\n  </p>\n  <div>are   yellow</div>\n</body></html>");
    // The empty body makes this an answer without content, which the reason expected below names.
    site.setRaw("/c.html", 503, QString());
    site.set("/e.html", "<p>Elderberries</p>");
    // Index, a, b and e are read, which makes 4, and c is the one that could not be. The index
    // counts as unchanged although one link goes elsewhere: its text is still "Shop" and four
    // times "more".
    o = run(lines, 3, {"--changes-exit"});
    EXPECT_TRUE(summary(o).startsWith("1 changed, 1 new, 2 gone since ")) << o.err.toStdString();
    EXPECT_TRUE(summary(o).endsWith("(4 pages read, 1 could not be read)")) << o.err.toStdString();
    // The rows come as new, changed, gone. d.html is still served, but no page links to it any
    // more, so its reason differs from that of c.html.
    EXPECT_EQ(reported(), (QStringList{"new " + site.url("/e.html"), "changed " + site.url("/a.html"),
                                       "gone " + site.url("/c.html") + " could not read: the server answered 503 without a page",
                                       "gone " + site.url("/d.html") + " not reached"}));

    // Without --changes-exit a change is no failure; the same site again: nothing.
    o = run(lines, 0);
    // c.html still answers 503 and d.html is still not linked, yet neither is reported again: a
    // page is reported gone once.
    EXPECT_TRUE(summary(o).startsWith("nothing changed since ")) << o.err.toStdString();
}

// A page the last run read that now answers with an error status and a page of the site's own
// (which the boxes take as any page) is gone, the status its reason; nothing else is reported.
TEST_F(ChangesRunTest, APageThatNowAnswersAnErrorStatusWithAPageIsGone)
{
    for (const char *engine : {"http", "chromium"}) {
        // Each engine starts with a first run of its own; otherwise the second would be compared
        // with the edited site the first one left in the store.
        QFile::remove(store());
        EditableSite site;
        site.set("/index.html", "<p>Index</p>", {"/a.html"});
        site.set("/a.html", "<p>Apples</p>");
        const QStringList lines = crawl(site.url("/"));
        const QStringList options = {"--engine", engine};
        run(lines, 0, options);
        // The text differs from the remembered one too, so this also shows that the status
        // decides: the page is gone, not changed.
        site.set("/a.html", "<h1>Not found</h1><p>There is no such page.</p>", {"/index.html"}, 404);
        const RunOutcome o = run(lines, 0, options);
        EXPECT_EQ(reported(), QStringList{"gone " + site.url("/a.html") + " could not read: the server answered 404"})
            << engine;
        EXPECT_TRUE(summary(o).startsWith("0 changed, 0 new, 1 gone since ")) << engine << ": " << o.err.toStdString();
        EXPECT_TRUE(bytes(QDir(outDir()).filePath("visited.txt")).contains(site.url("/a.html").toUtf8())) << engine;
    }
}

// Watching a crawl reads every page's text, in the Chromium engine with the links the crawl reads
// next: what the crawl collects is the same as without the watch, to the line.
TEST_F(ChangesRunTest, AWatchedCrawlCollectsWhatAPlainOneDoes)
{
    EditableSite site;
    // The site mixes what a crawl can treat in its own way: an address with a fragment, mail and
    // script links, pages linked twice, links that lead back, and an error page that has links of
    // its own.
    site.set("/index.html", "<p>Index <a href=\"mailto:index@site.test\">write</a></p>", {"/a.html", "/b.html", "/c.html#x"});
    site.set("/a.html", "<p>A</p>", {"/d.html", "/index.html", "mailto:a@site.test"});
    site.set("/b.html", "<p>Not found</p>", {"/d.html"}, 404);
    site.set("/c.html", "<p>C</p>", {"/a.html", "/e.html"});
    site.set("/d.html", "<p>D <a href=\"mailto:d@site.test\">d</a></p>");
    site.set("/e.html", "<p>E</p>", {"javascript:void(0)", "/c.html"});
    QStringList lines = crawl(site.url("/"));
    // Put before the last line, which stays last. It fills result.txt with the mail addresses of
    // the pages, so that box has something to compare.
    lines.insert(lines.size() - 1, QStringLiteral("ExtractEMailsToResult"));
    for (const char *engine : {"http", "chromium"}) {
        const QString plainOut = path(QStringLiteral("plain-") + QLatin1String(engine));
        // The same script and engine without --changes, in a folder of its own, so the watched run
        // does not overwrite the boxes it is compared with.
        const RunOutcome plain = runGleanor({"--engine", engine, "--quiet", "--out", plainOut, script(lines)});
        ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
        QFile::remove(store());
        run(lines, 0, {"--engine", engine});
        for (const char *box : {"visited.txt", "follow.txt", "history.txt", "result.txt"}) {
            const QByteArray collected = bytes(QDir(plainOut).filePath(QLatin1String(box)));
            EXPECT_EQ(bytes(QDir(outDir()).filePath(QLatin1String(box))), collected) << engine << " " << box;
            // Two empty boxes would be equal and prove nothing.
            EXPECT_FALSE(collected.isEmpty()) << engine << " " << box;
        }
    }
}

TEST_F(ChangesRunTest, DiffsAndTheHtmlPageShowTheChangesButNotTheIgnoredParts)
{
    EditableSite site;
    site.set("/index.html", "<p>Visitors: 10</p><p>Last updated 2024-01-01</p>", {"/news.html"});
    site.set("/news.html", "<h1>News</h1><p>First item</p><p>Second item</p>");
    const QStringList lines = crawl(site.url("/"));
    // The first pattern covers a whole line of text, the second only the date within a line. Both
    // edits to the index page below fall under them.
    const QStringList options = {"--changes-diff", "--changes-ignore", R"(^Visitors: \d+$)", "--changes-ignore",
                                 R"(\d{4}-\d\d-\d\d)"};
    run(lines, 0, options);
    site.set("/index.html", "<p>Visitors: 11</p><p>Last updated 2024-02-02</p>", {"/news.html"});
    site.set("/news.html", "<h1>News</h1><p>First item</p><p>Changed item</p>");
    run(lines, 0, options);

    const QString diffFile = "diffs/127.0.0.1_" + site.url("/news.html").section(u':', 2).replace(u'/', u'_');
    const QStringList rows = TextFile::splitLines(QString::fromUtf8(bytes(QDir(outDir()).filePath("changes.tsv"))));
    // The header and one row: the index page was edited as well, but only in ignored parts.
    ASSERT_EQ(rows.size(), 2) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[1].startsWith("changed\t" + site.url("/news.html") + "\t")) << rows[1].toStdString();
    const QString diff = rows[1].section(u'\t', 3);
    // Only the start is compared, which leaves room for a file ending. The whole field is then
    // used as the path of the diff below the out folder.
    EXPECT_TRUE(diff.startsWith(diffFile)) << diff.toStdString() << " / " << diffFile.toStdString();
    // Only the end is compared, so lines above the text do not matter. A space marks a kept line,
    // a minus the old one and a plus the new one.
    EXPECT_TRUE(QString::fromUtf8(bytes(QDir(outDir()).filePath(diff))).endsWith(" News\n First item\n-Second item\n+Changed item\n"))
        << bytes(QDir(outDir()).filePath(diff)).toStdString();
    const QString html = QString::fromUtf8(bytes(QDir(outDir()).filePath("changes.html")));
    EXPECT_TRUE(html.contains("<h2>Changed (1)</h2>"));
    EXPECT_TRUE(html.contains("<span class=\"add\">+Changed item</span>"));
}

TEST_F(ChangesRunTest, AKilledRunLeavesTheStoreAsItWasAndAStoreInUseRefusesASecondRun)
{
    EditableSite site;
    site.set("/index.html", "<p>Index</p>", {"/a.html", "/b.html"});
    site.set("/a.html", "<p>A</p>");
    site.set("/b.html", "<p>B</p>");
    const QStringList lines = crawl(site.url("/"));
    // One page at a time, so in the next run a.html has been read when the request for b.html is
    // held.
    run(lines, 0, {"--parallel", "1"});
    const QByteArray stored = bytes(store());

    site.set("/a.html", "<p>A, edited</p>");
    site.hold("/b.html");
    QStringList args = arguments(lines, {"--parallel", "1"});
    // The test follows the run by the page addresses it writes to stderr, so it must not be quiet.
    args.removeOne("--quiet");
    RunnerProcess killed(args);
    ASSERT_TRUE(killed.waitForStderr(site.url("/a.html"), kRunnerWaitMs)) << killed.standardError().toStdString();
    // From here the first run is stuck on b.html and still has the store locked. Without this wait
    // its own request for b.html could come in while the second run is being checked and spoil the
    // count.
    ASSERT_TRUE(site.waitForHeldRequest(kRunnerWaitMs));

    // Meanwhile a second run of the same store is refused before it starts.
    const int requests = site.requests();
    const RunOutcome second = runGleanor(arguments(lines, {}));
    EXPECT_EQ(second.exitCode, 2) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("error: The change store \"" + store() + "\" is in use by another run (process "))
        << second.err.toStdString();
    // The first run can ask for nothing while it is held, so an equal count means that the second
    // one asked for no page.
    EXPECT_EQ(site.requests(), requests);

    // SIGKILL leaves the run no chance to tidy up. The lock goes with the process, so the next run
    // can take the store.
    killed.sendSignal(SIGKILL);
    killed.finish(kRunnerWaitMs);
    EXPECT_EQ(bytes(store()), stored);
    // Lets the waiting handler go on; the next run needs b.html answered.
    site.release();

    // The killed run counted as no run: the next one compares with the first.
    const RunOutcome next = run(lines, 0, {"--parallel", "1"});
    // Had the killed run saved the edited a.html it had already read, there would be nothing to
    // report here.
    EXPECT_TRUE(summary(next).startsWith("1 changed, 0 new, 0 gone")) << next.err.toStdString();
    EXPECT_EQ(reported(), QStringList{"changed " + site.url("/a.html")});
}

TEST_F(ChangesRunTest, AStoppedRunCountsAsNoRun)
{
    EditableSite site;
    site.set("/index.html", "<p>Index</p>", {"/a.html", "/b.html"});
    site.set("/a.html", "<p>A</p>");
    site.set("/b.html", "<p>B</p>");
    const QStringList lines = crawl(site.url("/"));
    run(lines, 0, {"--parallel", "1"});
    const QByteArray stored = bytes(store());

    site.set("/a.html", "<p>A, edited</p>");
    // Keeps the run from completing before the signal reaches it.
    site.hold("/b.html");
    QStringList args = arguments(lines, {"--parallel", "1"});
    args.removeOne("--quiet");
    RunnerProcess stopped(args);
    ASSERT_TRUE(stopped.waitForStderr(site.url("/a.html"), kRunnerWaitMs)) << stopped.standardError().toStdString();
    stopped.sendSignal(SIGTERM);
    // The page is released only after the run has said that it is stopping. Released earlier,
    // b.html could be read and the run could complete and update the store.
    ASSERT_TRUE(stopped.waitForStderr("stopping", kRunnerWaitMs));
    site.release();
    ASSERT_TRUE(stopped.finish(kRunnerWaitMs));
    // A run stopped on request ends as a success, even though its changes are not counted.
    EXPECT_EQ(stopped.exitCode(), 0);
    EXPECT_TRUE(stopped.standardError().contains(
        "changes: the run did not complete, so it counts as no run: the store is left as it was"))
        << stopped.standardError().toStdString();
    EXPECT_EQ(bytes(store()), stored);
}

TEST_F(ChangesRunTest, AStoreThatCannotBeUsedEndsTheRunBeforeAnyPage)
{
    EditableSite site;
    site.set("/index.html", "<p>Index</p>");
    const QStringList lines = crawl(site.url("/"));
    // A file of another kind where the store should be. It must be refused, and its contents must
    // survive.
    QFile foreign(store());
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("my notes\n");
    // Closed so that the text is on disk before the run reads it.
    foreign.close();
    RunOutcome o = run(lines, 2);
    EXPECT_TRUE(o.err.contains("error: The change store \"" + store() + "\" cannot be used: it is no change store"))
        << o.err.toStdString();
    EXPECT_EQ(bytes(store()), "my notes\n");

    const QString nowhere = path("no/such/folder/site.store");
    // Started without run(), which would pass the usual store.
    o = runGleanor({"--engine", "http", "--changes", nowhere, script(lines)});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(o.err.contains("does not exist")) << o.err.toStdString();
    // Covers both runs above: each was refused before it asked for a page.
    EXPECT_EQ(site.requests(), 0);
}

TEST_F(ChangesRunTest, WithoutAnOutFolderTheChangesFollowTheSummary)
{
    EditableSite site;
    site.set("/index.html", "<p>Index</p>", {"/a.html"});
    site.set("/a.html", "<p>A</p>");
    // Written out here because arguments() would add an out folder.
    const QStringList args = {"--engine", "http", "--quiet", "--changes", store(), script(crawl(site.url("/")))};
    EXPECT_EQ(runGleanor(args).exitCode, 0);
    site.set("/a.html", "<p>A, edited</p>");
    const RunOutcome o = runGleanor(args);
    EXPECT_EQ(o.exitCode, 0);
    const QStringList lines = o.err.split(u'\n', Qt::SkipEmptyParts);
    // Even a quiet run writes these two lines: the summary and the one changed page.
    ASSERT_EQ(lines.size(), 2) << o.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith("changes: 1 changed, 0 new, 0 gone since ")) << o.err.toStdString();
    EXPECT_EQ(lines[1], "changes: changed " + site.url("/a.html"));
    EXPECT_TRUE(o.out.isEmpty());  // the result box, empty here, and nothing else
    EXPECT_FALSE(QFile::exists(outDir()));
}

// The goals: a whole site edited as SiteEdits does, crawled before and after.
class WholeSiteChanges : public ChangesRunTest {
protected:
    // Crawls the folder's site three times: first, unchanged, edited.
    void check(const QString &folder, const QStringList &engine, int expectedPages = -1)
    {
        SiteFolder site(folder);
        const QStringList lines = crawl(site.url(QString()));
        const QStringList options = engine + QStringList{"--changes-exit"};
        RunOutcome o = run(lines, 0, options);
        const QString first = summary(o);
        ASSERT_TRUE(first.startsWith("first run: ")) << o.err.toStdString();
        // In "first run: 300 pages remembered" the words are counted from 0, so word 2 is "300".
        const int pages = first.section(u' ', 2, 2).toInt();
        // -1 stands for a site whose number of pages is not known beforehand.
        if (expectedPages >= 0) {
            EXPECT_EQ(pages, expectedPages) << first.toStdString();
        }
        // Compact: under 200 bytes a page without the texts.
        EXPECT_LT(QFileInfo(store()).size(), 200 * qint64(pages));
        std::printf("store: %lld bytes for %d pages (%.1f bytes a page)\n", QFileInfo(store()).size(), pages,
                    double(QFileInfo(store()).size()) / pages);

        o = run(lines, 0, options);
        EXPECT_TRUE(summary(o).startsWith("nothing changed since ")) << o.err.toStdString();
        EXPECT_TRUE(reported().isEmpty()) << reported().join(u'\n').toStdString();

        // Edits the files in the served folder between two crawls and returns what it did, from
        // which the expected rows are made.
        const SiteEdits::Made made = SiteEdits::apply(folder, QStringLiteral("1"));
        // The summary checked at the end counts on exactly five changed pages.
        ASSERT_EQ(made.changed.size(), 5);
        o = run(lines, 3, options);
        const QString tsv = QDir(outDir()).filePath("changes.tsv");
        EXPECT_EQ(SiteEdits::reportedRows(tsv), SiteEdits::expectedRows(made, site.url(QString()))) << o.err.toStdString();
        const QStringList rows = reported();
        // Gone pages are listed last, and the only one here is a page the crawl no longer reaches.
        EXPECT_TRUE(!rows.isEmpty() && rows.constLast().endsWith(" not reached")) << rows.join(u'\n').toStdString();
        EXPECT_TRUE(summary(o).startsWith("5 changed, 2 new, 1 gone since ")) << o.err.toStdString();
    }
    // A copy, because check() edits the files. Returns an empty string when the documentation is
    // not there or cannot be copied, and the tests then skip.
    QString sphinxCopy()
    {
        const QString source = QStringLiteral("/usr/share/doc/sphinx-doc/html");
        if (!QFileInfo(source + QStringLiteral("/index.html")).exists())
            return QString();
        const QString copy = path(QStringLiteral("sphinx"));
        return SiteFolder::copy(source, copy) ? copy : QString();
    }
};

TEST_F(WholeSiteChanges, AGeneratedSiteOf300Pages)
{
    const QString folder = path(QStringLiteral("site"));
    SiteFolder::generate(folder, 300);
    // The count is known here, so the check also proves that the crawl reaches every generated
    // page.
    check(folder, {"--engine", "http"}, 300);
}

TEST_F(WholeSiteChanges, ACopyOfTheSphinxDocumentation)
{
    const QString folder = sphinxCopy();
    if (folder.isEmpty())
        GTEST_SKIP() << "Debian's sphinx-doc is not installed";
    // No page count is given, since it depends on the installed documentation.
    check(folder, {"--engine", "http"});
}

TEST_F(WholeSiteChanges, ACopyOfTheSphinxDocumentationInChromium)
{
    const QString folder = sphinxCopy();
    if (folder.isEmpty())
        GTEST_SKIP() << "Debian's sphinx-doc is not installed";
    // The same check with pages read through the browser engine: an unchanged site must report
    // nothing there either.
    check(folder, {"--engine", "chromium"});
}

} // namespace
