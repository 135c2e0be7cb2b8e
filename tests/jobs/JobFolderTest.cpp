/*
 * Tests the folder on disk from which a stopped run goes on with its boxes, its place and its
 * extra records. A run opens a JobFolder, wraps its boxes in JobBoxes, calls begin, then changes
 * the boxes through engineBoxes() and marks each consistent state with a checkpoint. Opening the
 * folder again with the same script and calling begin on new boxes must bring back the last of
 * these states. Other tests cover finished jobs, folders that must be refused untouched, and the
 * link between the job format and the dispatcher's keyword table.
 */
#include "Dispatcher.h"
#include "EngineError.h"
#include "EngineFixture.h"
#include "JobFolder.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// Gathers the boxes a job has to bring back, for comparing a resumed run with the one that
// stopped. The search box is left out, since change() fills it with a line that is not kept.
QList<QStringList> contentOf(EngineBoxesFixture &f)
{
    return {f.script.lines(), f.follow.lines(), f.result.lines(), f.exclude.lines(), f.only.lines(),
            f.history.lines(), f.visited.lines(), f.deepLinks.lines(), f.sourceView.lines()};
}

// Every kind of change on every kept box, the way a run makes them.
void change(const EngineBoxes &b, int round)
{
    const QString n = QString::number(round);
    // A single append whose text holds a line break, so the replay must treat the break just as
    // the running box did.
    b.follow.append("http://h/" + n + "\r\nhttp://h/" + n + "b");
    b.result.insert(0, "first " + n);
    b.result.replace(0, "replaced " + n);
    b.history.append("http://h/" + n);
    b.visited.append("http://h/" + n);
    b.deepLinks.append("http://h/deep/" + n);
    b.exclude.setLines({"x" + n, "y" + n});
    b.only.clear();
    // Needs a second line in the script box, which startBoxes provides.
    b.script.replace(1, "CheckIfWebsiteChangeToResult \"http://h/w\" \"" + n + "\"");
    b.sourceView.setLines({"<html>" + n});
    // Takes away the line inserted in this same round. Over 12 rounds that happens in rounds 3, 6,
    // 9 and 12, so 8 result lines remain.
    if (round % 3 == 0)
        b.result.remove(0);
    b.search.append("never kept");
}

// Gives each test a temporary directory of its own. The job folder is a path below it that does
// not exist at first, so the first JobFolder opened there starts fresh.
class JobFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work.isValid()); }
    QString jobDir() const { return work.filePath("job"); }
    void startBoxes(EngineBoxesFixture &f)
    {
        f.script.setLines({"FollowAllLinksInFollow \"1\"", "CheckIfWebsiteChangeToResult \"http://h/w\" \"\""});
        f.follow.setLines({"http://h/start"});
    }

    QTemporaryDir work;
    const QByteArray script = "the script file";
};

TEST_F(JobFolderTest, AResumedJobGetsTheBoxesAndPlaceOfItsLastCheckpointAndNothingAfter)
{
    // Both passes expect the same outcome. With 0 the variable stays unset and the changes stay in
    // one journal; with 200 the limit is small enough for the journal to be compacted during the
    // 12 rounds.
    for (const qint64 compactAt : {qint64(0), qint64(200)}) {
        SCOPED_TRACE(compactAt ? "compacted often" : "one journal");
        if (compactAt)
            qputenv("GLEANOR_JOB_COMPACT_BYTES", QByteArray::number(compactAt));
        // The second pass would otherwise find the first pass's job and not start fresh.
        QDir(jobDir()).removeRecursively();
        EngineBoxesFixture running;
        startBoxes(running);
        QList<QStringList> atCheckpoint;
        {
            // This job lives in an inner block so that it lets go of the folder before the next
            // JobFolder opens it; a folder still held is refused as in use. Without a call to
            // finish() the job stays resumable.
            JobFolder job(jobDir(), script, false);
            ASSERT_EQ(job.state(), JobFolder::State::Fresh);
            JobBoxes jobBoxes(running.boxes());
            // Changes go in through these boxes, while contentOf reads the underlying ones, so the
            // comparison also shows that changes are passed on.
            const EngineBoxes boxes = jobBoxes.engineBoxes();
            EXPECT_EQ(job.begin(jobBoxes), QByteArray());
            for (int round = 1; round <= 12; ++round) {
                change(boxes, round);
                // An extra belongs to the checkpoint that follows it, so "page 12" comes back with
                // "place 12", while "lost", added after the last checkpoint, does not.
                job.addExtra("page " + QByteArray::number(round));
                job.checkpoint("place " + QByteArray::number(round));
            }
            atCheckpoint = contentOf(running);
            change(boxes, 13);  // the visit under way when the process died
            job.addExtra("lost");
        }
        EngineBoxesFixture resumed;
        JobFolder job(jobDir(), script, false);
        ASSERT_EQ(job.state(), JobFolder::State::Resumable);
        JobBoxes resumedBoxes(resumed.boxes());
        QList<QByteArray> extras;
        // begin returns the place of the last checkpoint and hands the extras to the callback in
        // their order. All 12 must arrive even when the journal they were written to has been
        // compacted away.
        EXPECT_EQ(job.begin(resumedBoxes, [&](const QByteArray &e) { extras.append(e); }), QByteArray("place 12"));
        EXPECT_EQ(contentOf(resumed), atCheckpoint);
        ASSERT_EQ(extras.size(), 12);
        EXPECT_EQ(extras.last(), QByteArray("page 12"));
        if (compactAt) {
            EXPECT_FALSE(QFile::exists(QDir(jobDir()).filePath("journal-0")));  // compacted away
            // QFileInfo gives size 0 for a file that does not exist, so this holds whether the old
            // snapshot is gone or empty.
            EXPECT_LT(QFileInfo(QDir(jobDir()).filePath("snapshot-0")).size(), 1);
        }
        qunsetenv("GLEANOR_JOB_COMPACT_BYTES");
    }
}

TEST_F(JobFolderTest, AFinishedJobIsToldAndRestartBeginsItAfresh)
{
    EngineBoxesFixture f;
    startBoxes(f);
    {
        JobFolder job(jobDir(), script, false);
        JobBoxes jobBoxes(f.boxes());
        job.begin(jobBoxes);
        change(jobBoxes.engineBoxes(), 1);
        job.checkpoint("place");
        job.finish();
    }
    // The temporary JobFolder ends with the statement, which frees the folder for the next one.
    EXPECT_EQ(JobFolder(jobDir(), script, false).state(), JobFolder::State::Finished);
    // The script file of a finished job may have been written back since (stored checksums).
    EXPECT_EQ(JobFolder(jobDir(), "the script as saved after the run", false).state(), JobFolder::State::Finished);
    // The last argument asks for a restart: the finished job is dropped and begin returns an empty
    // place, as for a new folder.
    JobFolder again(jobDir(), script, true);
    EXPECT_EQ(again.state(), JobFolder::State::Fresh);
    EngineBoxesFixture fresh;
    JobBoxes freshBoxes(fresh.boxes());
    EXPECT_EQ(again.begin(freshBoxes), QByteArray());
}

TEST_F(JobFolderTest, AFolderThatCannotBeUsedIsRefusedNamingItAndLeftAsItWas)
{
    EngineBoxesFixture f;
    startBoxes(f);
    {
        JobFolder job(jobDir(), script, false);
        JobBoxes jobBoxes(f.boxes());
        job.begin(jobBoxes);
        // The job is left unfinished on purpose: a finished one accepts a different script, as the
        // test above shows, and the first refusal below would not happen.
        job.checkpoint("place");
    }
    // Maps file names to contents, so that comparing two results shows a file added, removed or
    // altered.
    auto files = [&] {
        QMap<QString, QByteArray> all;
        for (const QString &name : QDir(jobDir()).entryList(QDir::Files)) {
            QFile file(QDir(jobDir()).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all[name] = file.readAll();
        }
        return all;
    };
    // Expects open to throw an EngineError that names the folder and holds the given message, and
    // compares the files before and after to show that the refusal changed nothing.
    auto expectRefused = [&](const char *what, const std::function<void()> &open, const QString &message) {
        const auto before = files();
        try {
            open();
            ADD_FAILURE() << what << ": accepted";
        } catch (const EngineError &e) {
            EXPECT_TRUE(e.message().contains(QDir(jobDir()).absolutePath())) << what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(message)) << what << ": " << e.message().toStdString();
        }
        EXPECT_EQ(files(), before) << what;
    };

    expectRefused("another script", [&] { JobFolder(jobDir(), "another script", false); }, "belongs to another script");
    {
        JobFolder holder(jobDir(), script, false);  // a run using the folder now
        expectRefused("in use", [&] { JobFolder(jobDir(), script, false); }, "is in use by another run");
    }
    const QString snapshot = QDir(jobDir()).filePath("snapshot-0");
    QFile s(snapshot);
    ASSERT_TRUE(s.open(QIODevice::ReadWrite));
    // Overwrites a byte in place instead of cutting the file short, so the damage has to be
    // noticed from the content. The close below writes the byte out before the files are read for
    // comparison.
    s.seek(30);
    s.write("#");
    s.close();
    expectRefused("a damaged snapshot", [&] {
        EngineBoxesFixture g;
        JobBoxes jobBoxes(g.boxes());
        JobFolder job(jobDir(), script, false);
        job.begin(jobBoxes);
    }, "fails its checksum");

    const QString other = work.filePath("other");
    QDir().mkpath(other);
    QFile(QDir(other).filePath("notes.txt")).open(QIODevice::WriteOnly);
    try {
        // Even a restart must not take over a folder that holds other files; notes.txt has to be
        // still there afterwards.
        JobFolder(other, script, true);
        ADD_FAILURE() << "a folder of other files was taken";
    } catch (const EngineError &e) {
        EXPECT_TRUE(e.message().contains("is not a job folder")) << e.message().toStdString();
    }
    EXPECT_EQ(QDir(other).entryList(QDir::Files), QStringList{"notes.txt"});
}

// A job keeps a run's place with the keyword test in hand as an index into the dispatcher's
// table (RunFrame::keyword), so the table's order is part of the job format: a keyword moved,
// inserted or removed would send a resumed job to another command. Each format version holds
// here the table it was written with.
TEST_F(JobFolderTest, ItsFormatVersionHoldsTheDispatchersKeywordOrder)
{
    // Maps a format version to the keywords in table order. A saved index of 3 means
    // FollowAllLinksInFollow in format 1; with a new keyword put at the front, the same 3 would
    // run ExtractAllLinksToFollow.
    const std::map<int, QStringList> keywordsOfFormat = {
        {1,
         {"SurfToFollowUrlOnly", "ExtractLinksToFollow", "ExtractAllLinksToFollow", "FollowAllLinksInFollow",
          "ExtractEMailsToResult", "ExtractEMailLinkToResult", "ExtractEMailTagToResult",
          "SearchTextInSourceToResult", "SearchTextInSourceToFollow", "SearchNoTextInSourceToFollow",
          "SearchNoTextInSourceToResult", "FillTextInBrowser", "ClickOnButtonInBrowser",
          "GetTextBetweenInSourceToResult", "ExcludeTextInLink", "OnlyTextInLink", "ResetExcludeTextBox",
          "ResetOnlyTextBox", "GenerateLinksToFollow", "CheckIfWebsiteChangeToFollow",
          "CheckIfWebsiteChangeToResult", "AddLinkToFollow", "ResetFollowBox", "MoveLastLineBeforeInResult",
          "ResetResultBox", "RemoveLinesFromFileInResult", "RemoveLinesFromFileCSInResult", "CheckDoubleLinesIn",
          "CheckDoubleLinesCSIn", "Wait", "GenerateLinksToResult"}},
    };

    // The format as a job folder holds it.
    EngineBoxesFixture f;
    startBoxes(f);
    JobBoxes jobBoxes(f.boxes());
    JobFolder job(jobDir(), script, false);
    job.begin(jobBoxes);
    QFile header(QDir(jobDir()).filePath("job"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QByteArray firstLine = header.readLine().trimmed();
    ASSERT_TRUE(firstLine.startsWith("format ")) << firstLine.constData();
    // Skips the seven characters of "format ", so "format 1" gives 1. Text that is not a number
    // gives 0, which has no entry in the map and fails the check below.
    const int format = firstLine.mid(7).toInt();

    QStringList table;
    for (const DispatchRow &row : Dispatcher::table())
        table.append(QLatin1String(row.keyword));
    const auto known = keywordsOfFormat.find(format);
    // Has to be an ASSERT, because known is dereferenced next and must not be the end iterator.
    ASSERT_NE(known, keywordsOfFormat.end())
        << "job format " << format << " has no keyword list here: add the dispatcher's table as it stands";
    EXPECT_EQ(table, known->second)
        << "The dispatcher's table differs from the one job format " << format << " was written with, so a resumed "
        << "job would run another command. Bump the job format version (kFormat in jobs/JobFolder.cpp) and add the "
        << "table as it now stands here under the new version.";
}

} // namespace
