#include "RunSession.h"

#include "EngineError.h"
#include "EngineFixture.h"
#include "QtPrinters.h"
#include "StartPages.h"
#include "StoreLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

QString errorOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const EngineError &e) {
        return e.message();
    }
    return QString();
}

// A start page linking to three pages, the script that reads them all, and a run folder.
class RunSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *url : {"http://s/a", "http://s/b", "http://s/c"})
            page(QString::fromLatin1(url)).text = QStringLiteral("page ") + QString::fromLatin1(url);
        page(QStringLiteral("http://s/"), {"http://s/a", "http://s/b", "http://s/c"}).text = QStringLiteral("start");
    }
    FakePage &page(const QString &url, const QStringList &links = {})
    {
        FakePage &p = browser.pages[url];
        p.links = links;
        return p;
    }
    void script(EngineBoxesFixture &f)
    {
        f.script.setLines({QStringLiteral("SurfToFollowUrlOnly \"http://s/\""), QStringLiteral("ExtractLinksToFollow"),
                           QStringLiteral("FollowAllLinksInFollow \"0\""), QStringLiteral("ExtractEMailsToResult"),
                           QStringLiteral("FollowAllLinksInFollowEnd")});
    }
    RunSession::WatchPlan watch() const
    {
        RunSession::WatchPlan plan;
        plan.storePath = store();
        return plan;
    }
    RunSession::JobPlan job(bool restart = false) const { return {dir.filePath("job"), "the script", restart, false}; }
    QString store() const { return dir.filePath("site.store"); }

    // A whole run through a session as gleanor-run makes it; the report, when it concluded one.
    std::optional<ChangeReport> runThrough(EngineBoxesFixture &f, bool withJob, bool restart = false)
    {
        RunSession session(f.boxes());
        session.openStore(watch());
        if (withJob)
            session.openJob(job(restart));
        session.makeEngine(f.address, browser);
        session.restore();
        session.begin();
        bool ok = true;
        try {
            session.run();
        } catch (const EngineError &) {
            ok = false;
        }
        const std::optional<ChangeReport> report = session.conclude(session.completed(ok));
        session.endJob(session.completed(ok) ? RunSession::JobEnd::Finish : RunSession::JobEnd::Keep);
        return report;
    }

    // A run kept in a job that is stopped when it reaches http://s/b, as a kill would leave it;
    // watched: with the change store.
    void runStoppedAtB(EngineBoxesFixture &f, bool watched, bool restart)
    {
        RunSession first(f.boxes());
        if (watched)
            first.openStore(watch());
        first.openJob(job(restart));
        Engine &engine = first.makeEngine(f.address, browser);
        first.restore();
        first.begin();
        browser.onLoad = [&](const QString &url) {
            if (url == QStringLiteral("http://s/b"))
                engine.Stop();
        };
        first.run();
        browser.onLoad = nullptr;
        EXPECT_FALSE(first.completed(true));
        EXPECT_FALSE(first.conclude(false));
        first.endJob(RunSession::JobEnd::Keep);
    }

    QTemporaryDir dir;
    EngineBoxesFixture boxes;
    FakeBrowser browser;
};

TEST_F(RunSessionTest, AStoreInUseDamagedOrWithoutItsFolderIsRefusedAndHoldsNothing)
{
    RunSession session(boxes.boxes());
    {
        const StoreLock other(store(), QStringLiteral("change store"));
        EXPECT_EQ(errorOf([&] { session.openStore(watch()); }),
                  QStringLiteral("The change store \"%1\" is in use by another run (process %2)")
                      .arg(store())
                      .arg(::getpid()));
        EXPECT_FALSE(session.watching());
    }
    EXPECT_EQ(errorOf([&] { session.openStore(watch()); }), QString());  // the other run let go
    session.closeStore();

    QFile damaged(store());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a change store");
    damaged.close();
    const QString error = errorOf([&] { session.openStore(watch()); });
    EXPECT_TRUE(error.contains(store())) << error.toStdString();
    EXPECT_FALSE(session.watching());
    // Refused, it holds no lock: another run may take the store once it is mended.
    QFile::remove(store());
    EXPECT_EQ(errorOf([&] { const StoreLock other(store(), QStringLiteral("change store")); }), QString());

    RunSession::WatchPlan elsewhere = watch();
    elsewhere.storePath = dir.filePath("no/such/folder/site.store");
    EXPECT_EQ(errorOf([&] { session.openStore(elsewhere); }),
              QStringLiteral("The folder of the change store \"%1\" does not exist").arg(elsewhere.storePath));
    elsewhere.makeFolder = true;
    EXPECT_EQ(errorOf([&] { session.openStore(elsewhere); }), QString());
}

TEST_F(RunSessionTest, ACompleteRunIsSavedAndFinishedAndAnIncompleteOneCountsAsNoRun)
{
    script(boxes);
    std::optional<ChangeReport> report = runThrough(boxes, true);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->summary(), "first run: 4 pages remembered");
    {
        RunSession again(boxes.boxes());
        again.openJob(job());
        EXPECT_TRUE(again.jobFinished());
    }
    const QByteArray saved = [&] {
        QFile f(store());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // Ended by an error on its second page: the record is dropped and the store stays as it was.
    EngineBoxesFixture failed;
    script(failed);
    browser.failingNavigate.insert(QStringLiteral("http://s/a"));
    EXPECT_FALSE(runThrough(failed, true, true));
    QFile f(store());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
}

// A run kept in a job and taken up by a later session reports on the whole run, and gives back
// the start pages it began from (the window's history is chosen by them).
TEST_F(RunSessionTest, AResumedRunGoesOnWithItsRecordAndItsStartPages)
{
    script(boxes);
    const QString startKey = StartPages::key(boxes.script.lines(), {});
    runStoppedAtB(boxes, true, false);

    EngineBoxesFixture later;  // a new process: its boxes come from the job
    RunSession second(later.boxes());
    second.openJob(job());
    ASSERT_TRUE(second.jobResumable());
    second.openStore(watch());
    second.makeEngine(later.address, browser);
    EXPECT_TRUE(second.restore());
    EXPECT_EQ(second.resumedStartKey(), startKey);
    EXPECT_EQ(later.script.lines(), boxes.script.lines());
    second.begin();
    second.run();
    const std::optional<ChangeReport> report = second.conclude(second.completed(true));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->summary(), "first run: 4 pages remembered");
    second.endJob(RunSession::JobEnd::Finish);
}

TEST_F(RunSessionTest, AJobBegunWithTheChangeWatchIsNotTakenUpWithoutItNorTheOtherWayRound)
{
    for (const bool watchedFirst : {true, false}) {
        SCOPED_TRACE(watchedFirst ? "begun watched" : "begun unwatched");
        EngineBoxesFixture f;
        script(f);
        runStoppedAtB(f, watchedFirst, true);
        EngineBoxesFixture later;
        RunSession second(later.boxes());
        if (!watchedFirst)
            second.openStore(watch());
        second.openJob(job());
        second.makeEngine(later.address, browser);
        second.restore();
        EXPECT_EQ(errorOf([&] { second.begin(); }),
                  QStringLiteral("The job folder \"%1\" holds a run begun %2 --changes: give the options it was "
                                 "begun with, or --restart")
                      .arg(dir.filePath("job"), watchedFirst ? "with" : "without"));
    }
}

} // namespace
