// The end of a run kept in a job: killed after the store was saved and before the job was marked
// finished, the resumed run must give that run's report again, not compare the run with itself.
#include "RunConclusion.h"

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

RunRecord recordOf(const QList<QByteArray> &entries)
{
    RunRecord record;
    for (const QByteArray &e : entries)
        record.apply(e);
    return record;
}

// The steps a run's record took, as a job keeps them: a start and three pages.
QList<QByteArray> runEntries(quint64 changedChecksum)
{
    return {RunRecord::startEntry(QStringLiteral("start"), 1000),
            RunRecord::readEntry(QStringLiteral("http://h/a.html"), {1, 1001, {}}),
            RunRecord::readEntry(QStringLiteral("http://h/b.html"), {changedChecksum, 1002, {}}),
            RunRecord::readEntry(QStringLiteral("http://h/new.html"), {3, 1003, {}})};
}

ChangeComparison::Settings at(qint64 now)
{
    ChangeComparison::Settings settings;
    settings.now = now;
    return settings;
}

QStringList describe(const ChangeReport &report)
{
    QStringList lines{report.summary()};
    for (const ChangeEntry &e : report.entries)
        lines << ChangeReport::kindName(e.kind) + u' ' + e.address;
    return lines;
}

class RunConclusionTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = dir.filePath("site.store");
        // The run before: a and b.
        ChangeState state;
        RunConclusion::conclude(store, state,
                                recordOf({RunRecord::startEntry(QStringLiteral("start"), 500),
                                          RunRecord::readEntry(QStringLiteral("http://h/a.html"), {1, 501, {}}),
                                          RunRecord::readEntry(QStringLiteral("http://h/b.html"), {2, 502, {}})}),
                                at(600));
    }

    // One conclusion of this run's entries as a job sees it; the notes kept go into the job.
    ChangeReport concludeWithJob(qint64 now, QList<QByteArray> &job)
    {
        ChangeState state = ChangeStore::load(store);
        RunConclusion::Steps steps;
        steps.keepNote = [&job](const QByteArray &note) { job.append(note); };
        return RunConclusion::conclude(store, state, recordOf(job), at(now), steps);
    }

    QTemporaryDir dir;
    QString store;
};

TEST_F(RunConclusionTest, AJobResumedAfterItsStoreWasSavedReportsThatRunAgainAndLeavesTheStore)
{
    QList<QByteArray> job = runEntries(20);
    const ChangeReport first = concludeWithJob(2000, job);
    ASSERT_EQ(describe(first), QStringList({first.summary(), "new http://h/new.html", "changed http://h/b.html"}));
    ASSERT_EQ(job.size(), runEntries(20).size() + 1) << "the note of the save is kept";
    const QByteArray saved = bytesOf(store);

    // Killed before the job was marked finished: resumed, it reads its last page again and ends.
    job.append(RunRecord::readEntry(QStringLiteral("http://h/new.html"), {3, 2100, {}}));
    const ChangeReport again = concludeWithJob(2200, job);
    EXPECT_EQ(describe(again), describe(first));
    EXPECT_EQ(again.thisRun, first.thisRun);
    EXPECT_EQ(bytesOf(store), saved);
}

TEST_F(RunConclusionTest, ANoteWhoseSaveDidNotHappenOrWasFollowedByAnotherRunIsNoSave)
{
    // Killed between the note and the save: the store is the run before's, so the run is compared.
    QList<QByteArray> job = runEntries(20);
    job.append(RunRecord::savedEntry(2, 1900));
    const ChangeReport compared = concludeWithJob(2000, job);
    EXPECT_EQ(describe(compared), QStringList({compared.summary(), "new http://h/new.html", "changed http://h/b.html"}));
    EXPECT_EQ(ChangeStore::load(store).runs, 2u);

    // Another run saved the store since: this one is compared with that run.
    QList<QByteArray> other = runEntries(30);
    other.append(RunRecord::savedEntry(2, 1500));
    const ChangeReport next = concludeWithJob(3000, other);
    EXPECT_EQ(describe(next), QStringList({next.summary(), "changed http://h/b.html"}));
    EXPECT_EQ(ChangeStore::load(store).runs, 3u);
}

} // namespace
