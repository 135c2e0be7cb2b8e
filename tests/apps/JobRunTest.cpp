// gleanor-run --job: a run killed with SIGKILL at random moments and started again each time ends
// with the boxes of a run never interrupted, with each engine, one page at a time or ahead.

#include "EventWait.h"
#include "RunnerProcess.h"
#include "TestSite.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

constexpr int kRunTimeoutMs = 180000;
const QStringList kBoxes = {"script.scrx", "follow.txt", "result.txt", "exclude.txt", "only.txt", "visited.txt",
                            "history.txt"};

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing %1>").arg(path)};
    return TextFile::splitLines(QString::fromUtf8(file.readAll()));
}

QMap<QString, QStringList> boxesIn(const QString &dir)
{
    QMap<QString, QStringList> boxes;
    for (const QString &name : kBoxes)
        boxes[name] = readLines(QDir(dir).filePath(name));
    return boxes;
}

// Blocks nested in a block (the inner one empties the deep-link buffer under the outer pass),
// filters, a counter, a form filled and sent, and a change watch that writes its checksum into
// the script.
QStringList crawlScript(TestSite &site)
{
    const QString root = site.url("/");
    return {QStringLiteral("OnlyTextInLink \"%1\"").arg(root), "ExcludeTextInLink \"#\"",
            QStringLiteral("CheckIfWebsiteChangeToResult \"%1\" \"\"").arg(site.url("/watch.html")),
            QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url("/form.html")),
            "FillTextInBrowser \"q\" \"resumed\"", "ClickOnButtonInBrowser \"go\"", "Wait \"1500\"",
            "SearchTextInSourceToResult \"resumed\"",
            QStringLiteral("GenerateLinksToFollow \"%1filtered/$\\0:39:13\\$.html\"").arg(root),
            "FollowAllLinksInFollow \"1\"", "ExtractEMailsToResult",
            QStringLiteral("AddLinkToFollow \"%1\"").arg(site.url("/crawl/index.html")),
            "FollowAllLinksInFollow \"0\"", "ExtractEMailLinkToResult", "FollowAllLinksInFollowEnd",
            "MoveLastLineBeforeInResult \" | \""};
}

class JobRun : public testing::TestWithParam<std::tuple<const char *, int>> {
protected:
    // store: the site change watch's, kept in the job with the boxes.
    QStringList options(const QString &script, const QString &out, const QString &store) const
    {
        // A pace per host, so a kill finds the HTTP engine in mid-crawl too.
        return {"--quiet", "--engine", QString::fromUtf8(std::get<0>(GetParam())), "--parallel",
                QString::number(std::get<1>(GetParam())), "--delay", "25", "--changes", store, "--out", out, script};
    }
    static QString summaryIn(const QString &err)
    {
        const qsizetype at = err.indexOf("changes: ");
        return at < 0 ? QString() : err.mid(at).section(u'\n', 0, 0);
    }
};

TEST_P(JobRun, KilledAtRandomMomentsAndStartedAgainItEndsWithTheBoxesOfARunNeverKilled)
{
    TestSite site;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString script = work.filePath("crawl.scrx");
    TextFile::writeAtomically(script, TextFile::encodeScript(crawlScript(site)));

    const int before = site.filteredRequests();
    QString wholeSummary, lastSummary;
    {
        RunnerProcess whole(options(script, work.filePath("whole"), work.filePath("whole.store")));
        ASSERT_TRUE(whole.finish(kRunTimeoutMs));
        ASSERT_EQ(whole.exitCode(), 0) << whole.standardError().toStdString();
        wholeSummary = summaryIn(whole.standardError());
        ASSERT_TRUE(wholeSummary.startsWith("changes: first run: ")) << whole.standardError().toStdString();
    }
    const int wholeRequests = site.filteredRequests() - before;
    ASSERT_GT(wholeRequests, 20);

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    const QStringList job = {"--job", work.filePath("job")};
    const int start = site.filteredRequests();
    int exitCode = -1;
    const int kills = runKilledAtRandomMoments(
        job + options(script, work.filePath("killed"), work.filePath("killed.store")), random,
        [&] { return site.filteredRequests(); }, wholeRequests, kRunTimeoutMs, &exitCode, [&](const RunnerProcess &run) {
            // A kill after the job's end finds the report printed, and the next start finished.
            if (const QString summary = summaryIn(run.standardError()); !summary.isEmpty())
                lastSummary = summary;
        });
    ASSERT_EQ(exitCode, 0);
    EXPECT_GT(kills, 0);
    EXPECT_EQ(boxesIn(work.filePath("killed")), boxesIn(work.filePath("whole")));
    // The change watch's record went on with the run: it remembered every page, so a run after it
    // finds nothing new or gone.
    EXPECT_EQ(lastSummary, wholeSummary);

    // A kill costs at most the pages in flight: the visit under way and those loading ahead.
    const int repeated = site.filteredRequests() - start - wholeRequests;
    EXPECT_LE(repeated, kills * (std::get<1>(GetParam()) + 1));
    {
        RunnerProcess after(options(script, work.filePath("after"), work.filePath("killed.store")));
        ASSERT_TRUE(after.finish(kRunTimeoutMs));
        EXPECT_TRUE(summaryIn(after.standardError()).startsWith("changes: nothing changed"))
            << after.standardError().toStdString();
    }

    // Started once more, a finished job says so and does nothing.
    RunnerProcess again(job + options(script, work.filePath("again"), work.filePath("killed.store")));
    ASSERT_TRUE(again.finish(kRunTimeoutMs));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(again.standardError().contains("is finished")) << again.standardError().toStdString();
    EXPECT_FALSE(QDir(work.filePath("again")).exists());
}

INSTANTIATE_TEST_SUITE_P(EnginesAndLookahead, JobRun,
                         testing::Combine(testing::Values("chromium", "http", "auto"), testing::Values(1, 4)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)) + "_parallel"
                                    + std::to_string(std::get<1>(info.param));
                         });

// What a job folder that cannot be used says; nothing in it is changed.
TEST(JobFolderRefused, AnotherScriptADamagedFolderAndAFolderOfOtherFilesAreNamedAndLeftAlone)
{
    TestSite site;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // A run killed while it waits for a page that never comes leaves a job to resume.
    const QString script = work.filePath("one.scrx");
    TextFile::writeAtomically(
        script, TextFile::encodeScript({QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url("/after.html")),
                                        QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url("/hang.html"))}));
    const QString other = work.filePath("two.scrx");
    TextFile::writeAtomically(other, TextFile::encodeScript({QStringLiteral("AddLinkToFollow \"y\"")}));
    const QString jobDir = work.filePath("job");
    const QStringList base = {"--quiet", "--engine", "http", "--job", jobDir};
    {
        RunnerProcess first(base + QStringList{script});
        ASSERT_TRUE(waitUntil([&] { return site.requests("/hang.html") > 0; }, kRunTimeoutMs));
        first.sendSignal(SIGKILL);
        ASSERT_TRUE(first.finish(kRunTimeoutMs));
    }
    auto snapshot = [&] {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(jobDir).entryList(QDir::Files)) {
            QFile f(QDir(jobDir).filePath(name));
            if (name != "lock" && f.open(QIODevice::ReadOnly))
                files[name] = f.readAll();
        }
        return files;
    };
    const auto files = snapshot();

    struct Case {
        const char *what;
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {"another script", base + QStringList{other}, "belongs to another script"},
        {"--restart without --job", {"--restart", script}, "--restart begins a job afresh"},
        {"--checkpoint with --job", base + QStringList{"--out", work.filePath("o"), "--checkpoint", "5", script},
         "--checkpoint does not go with --job"},
    };
    for (const Case &c : cases) {
        RunnerProcess run(c.args);
        ASSERT_TRUE(run.finish(kRunTimeoutMs)) << c.what;
        EXPECT_EQ(run.exitCode(), 2) << c.what;
        EXPECT_TRUE(run.standardError().contains(c.message)) << c.what << ": " << run.standardError().toStdString();
        EXPECT_EQ(snapshot(), files) << c.what;
    }

    // Resumed, the run waits for that page again: the job is under way, not finished.
    {
        RunnerProcess again(base + QStringList{script});
        ASSERT_TRUE(waitUntil([&] { return site.requests("/hang.html") > 1; }, kRunTimeoutMs));
        EXPECT_EQ(site.requests("/after.html"), 1);  // visited before the kill, not again
        again.sendSignal(SIGKILL);
        ASSERT_TRUE(again.finish(kRunTimeoutMs));
    }

    // A damaged header, then a folder holding files of its own.
    QFile header(QDir(jobDir).filePath("job"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly | QIODevice::Truncate));
    header.write("garbage");
    header.close();
    {
        RunnerProcess run(base + QStringList{script});
        ASSERT_TRUE(run.finish(kRunTimeoutMs));
        EXPECT_EQ(run.exitCode(), 2);
        EXPECT_TRUE(run.standardError().contains("is damaged")) << run.standardError().toStdString();
        EXPECT_TRUE(run.standardError().contains(jobDir)) << run.standardError().toStdString();
    }
    const QString notAJob = work.filePath("photos");
    QDir().mkpath(notAJob);
    TextFile::writeAtomically(QDir(notAJob).filePath("holiday.jpg"), "jpeg");
    {
        RunnerProcess run({"--quiet", "--engine", "http", "--job", notAJob, "--restart", script});
        ASSERT_TRUE(run.finish(kRunTimeoutMs));
        EXPECT_EQ(run.exitCode(), 2);
        EXPECT_TRUE(run.standardError().contains("is not a job folder")) << run.standardError().toStdString();
        EXPECT_EQ(QDir(notAJob).entryList(QDir::Files), QStringList{"holiday.jpg"});
    }
}

} // namespace
