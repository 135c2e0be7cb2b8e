// gleanor-run --engine auto: the boxes of the Chromium engine on a site of several page templates
// (scripts that make links and mail links while the page is parsed, on DOMContentLoaded, after a
// timer, from a fetch; scripts that change nothing read; pages without scripts), each page
// requested once, what was learned reported at the end, and a run killed while it learns resumed
// with the same boxes.

#include "AutoPages.h"
#include "DifferentialRun.h"
#include "QtPrinters.h"
#include "RunnerProcess.h"
#include "TestServer.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <signal.h>

namespace {
// Its own names: the test target is built as a few sources of many files.
namespace auto_engine {

constexpr int kRunTimeoutMs = 180000;

// The site, and how often each path was asked for.
class AutoSite {
public:
    explicit AutoSite(int rarePages = 30)
    {
        AutoPages::add(m_server, rarePages);
        m_server.http().set_logger([this](const httplib::Request &request, const httplib::Response &) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_requests[QString::fromStdString(request.path)];
        });
        m_server.start();
    }
    QString url(const QString &path) const { return m_server.url(path); }
    QString base() const { return m_server.url(QString()); }
    QMap<QString, int> requests() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    int pageRequests() const
    {
        const QMap<QString, int> all = requests();
        int n = 0;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it.key().endsWith(QLatin1String(".html")))
                n += it.value();
        }
        return n;
    }

private:
    TestServer m_server;
    mutable std::mutex m_mutex;
    QMap<QString, int> m_requests;
};

// The e-mail wizard's job from the index.
QStringList harvest(const AutoSite &site, int depth = 1)
{
    return {QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url("/auto/index.html")), "ExtractLinksToFollow",
            QStringLiteral("FollowAllLinksInFollow \"%1\"").arg(depth), "ExtractEMailsToResult",
            "FollowAllLinksInFollowEnd"};
}

QString writeScript(const QTemporaryDir &work, const QStringList &lines)
{
    const QString path = work.filePath("auto.scrx");
    TextFile::writeAtomically(path, TextFile::encodeScript(lines));
    return path;
}

QStringList linesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? TextFile::splitLines(QString::fromUtf8(file.readAll()))
                                          : QStringList{QStringLiteral("<missing %1>").arg(path)};
}

TEST(AutoEngine, MixedTemplatesGiveTheBoxesOfTheChromiumEngine)
{
    AutoSite site;
    expectSameBoxes(harvest(site), {"--engine", "chromium"}, {"--engine", "auto"});
}

TEST(AutoEngine, EachPageIsRequestedOnceAndTheRunSaysWhatItLearned)
{
    AutoSite site;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const RunOutcome run = runGleanor({"--engine", "auto", "--parallel", "1", "--out", work.filePath("out"),
                                       writeScript(work, harvest(site))});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The browser was handed the pages HTTP fetched: none was asked for twice.
    const QMap<QString, int> requests = site.requests();
    for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String(".html")))
            continue;
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    }

    // What every template's scripts make is read; the static pages' mail is in their markup.
    const QStringList result = linesOf(QDir(work.filePath("out")).filePath("result.txt"));
    for (const QString &templ : AutoPages::templates()) {
        if (templ == u"quiet")
            continue;
        for (int n = 0; n < AutoPages::kPages; ++n)
            EXPECT_TRUE(result.contains(AutoPages::madeMail(templ, n).mid(7))) << templ.toStdString() << " " << n;
    }

    // Four templates whose scripts make what the harvest reads went to the browser; the quiet one
    // reads over HTTP after three pages that read alike.
    const QStringList said = run.err.split(u'\n').filter(QStringLiteral("auto: "));
    ASSERT_FALSE(said.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("4 of 5 templates with scripts sent to the browser")).size() == 1)
        << run.err.toStdString();
    for (const char *templ : {"parse", "ready", "timer", "fetch"})
        EXPECT_EQ(said.filter(QStringLiteral("like %1 ").arg(site.url(QStringLiteral("/auto/%1/0.html").arg(QLatin1String(templ))))).size(), 1)
            << templ << "\n" << run.err.toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("/auto/quiet/")).isEmpty()) << run.err.toStdString();
    EXPECT_EQ(said.filter(QStringLiteral("links differed first on %1: 1 only in the browser, as \"%2\"")
                              .arg(site.url("/auto/ready/0.html"), AutoPages::madeLink(site.base(), "ready", 0)))
                  .size(),
              1)
        << run.err.toStdString();
}

TEST(AutoEngine, QuietRunSaysWhatItLearnedOnOneLine)
{
    AutoSite site;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const RunOutcome run = runGleanor({"--quiet", "--engine", "auto", "--out", work.filePath("out"),
                                       writeScript(work, harvest(site, 0))});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The run's one line of what it learned (beside the sandbox's warning where there is one).
    const QStringList said = run.err.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^(?!warning: )")));
    ASSERT_EQ(said.size(), 1) << run.err.toStdString();
    // Every page the run read, each once (the history names a page at each of its loads).
    const QStringList history = linesOf(QDir(work.filePath("out")).filePath("history.txt"));
    const qsizetype visits = QSet<QString>(history.cbegin(), history.cend()).size() - history.contains("about:blank");
    EXPECT_TRUE(said.first().startsWith(QStringLiteral("auto: %1 pages: ").arg(visits))) << visits << " " << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(QLatin1String("4 of 5 templates with scripts sent to the browser: "))) << said.first().toStdString();
}

// A run killed at random moments while it learns, and started again each time, ends with the
// boxes of a run never killed: what it had learned comes back with the job.
TEST(AutoEngine, KilledWhileItLearnsAndStartedAgainItEndsWithTheSameBoxes)
{
    AutoSite site;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QStringList script = harvest(site);
    // The rare template too: learned over HTTP, one page in ten of it checked.
    for (int n = 0; n < 30; ++n)
        script.insert(2, QStringLiteral("AddLinkToFollow \"%1\"").arg(site.url(QStringLiteral("/auto/rare/%1.html").arg(n))));
    const QString path = writeScript(work, script);
    const auto options = [&](const QString &out) {
        return QStringList{"--quiet", "--engine", "auto", "--parallel", "2", "--delay", "25", "--out", out, path};
    };
    {
        const RunOutcome whole = runGleanor(options(work.filePath("whole")));
        ASSERT_TRUE(whole.finished);
        ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    }
    const int wholeRequests = site.pageRequests();
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    int exitCode = -1;
    const int kills = runKilledAtRandomMoments(QStringList{"--job", work.filePath("job")} + options(work.filePath("killed")), random,
                                               [&] { return site.pageRequests(); }, wholeRequests, kRunTimeoutMs,
                                               &exitCode);
    ASSERT_EQ(exitCode, 0);
    EXPECT_GT(kills, 0);
    for (const char *box : {"follow.txt", "result.txt", "visited.txt", "history.txt"})
        EXPECT_EQ(linesOf(QDir(work.filePath("killed")).filePath(box)), linesOf(QDir(work.filePath("whole")).filePath(box)))
            << box;
}

// A run killed once it has learned some templates goes on, when started again, knowing what it
// learned: its report names the pages it read before the kill, which it does not read again.
TEST(AutoEngine, KilledAfterItLearnedItGoesOnKnowingWhatItLearned)
{
    AutoSite site;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QStringList args = {"--job", work.filePath("job"), "--engine", "auto", "--parallel", "1",
                              "--out", work.filePath("out"), writeScript(work, harvest(site))};
    {
        RunnerProcess killed(args);
        ASSERT_TRUE(killed.waitForStderr(site.url("/auto/timer/0.html"), kRunTimeoutMs))
            << killed.standardError().toStdString();
        killed.sendSignal(SIGKILL);
        ASSERT_TRUE(killed.finish(kRunTimeoutMs));
        ASSERT_TRUE(killed.crashed());
    }
    RunnerProcess resumed(args);
    ASSERT_TRUE(resumed.finish(kRunTimeoutMs));
    ASSERT_EQ(resumed.exitCode(), 0) << resumed.standardError().toStdString();
    const QString said = resumed.standardError();
    EXPECT_TRUE(said.contains(QLatin1String("4 of 5 templates with scripts sent to the browser"))) << said.toStdString();
    for (const char *templ : {"parse", "ready"}) {
        const QString first = site.url(QStringLiteral("/auto/%1/0.html").arg(QLatin1String(templ)));
        EXPECT_TRUE(said.contains(QStringLiteral("links differed first on %1:").arg(first))) << said.toStdString();
        EXPECT_EQ(site.requests().value(QStringLiteral("/auto/%1/0.html").arg(QLatin1String(templ))), 1) << templ;
    }
}

} // namespace auto_engine
} // namespace
