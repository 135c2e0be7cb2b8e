#include "EngineError.h"
#include "JobJournal.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Records = QList<QPair<int, QByteArray>>;

Records readBack(const QString &path, quint64 generation = 7)
{
    Records records;
    JobJournal journal;
    journal.resume(path, generation, [&](JobJournal::RecordType type, const QByteArray &payload) {
        records.append({int(type), QByteArray(payload.constData(), payload.size())});
    });
    return records;
}

class JobJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("journal-7");
        JobJournal journal;
        journal.create(path, 7);
        journal.append(JobJournal::BoxOperation, "one");
        journal.append(JobJournal::Checkpoint, "at-1");
        journal.sync();
        wholeSize = QFile(path).size();
        journal.append(JobJournal::BoxOperation, "two");
        journal.append(JobJournal::Extra, "extra");
        journal.append(JobJournal::Checkpoint, "at-2");
        journal.append(JobJournal::BoxOperation, "after the last checkpoint");
        journal.sync();
    }
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QByteArray &b) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }

    QTemporaryDir dir;
    QString path;
    qint64 wholeSize = 0;
    const Records upToSecond = {{1, "one"}, {2, "at-1"}, {1, "two"}, {3, "extra"}, {2, "at-2"}};
};

TEST_F(JobJournalTest, GivesBackTheRecordsUpToTheLastCheckpointAndCutsTheRestOff)
{
    EXPECT_EQ(readBack(path), upToSecond);
    // What followed the checkpoint is gone from the file, so appending goes on after it.
    JobJournal journal;
    journal.resume(path, 7, [](JobJournal::RecordType, const QByteArray &) {});
    journal.append(JobJournal::Checkpoint, "at-3");
    journal.sync();
    journal.close();
    Records expected = upToSecond;
    expected.append({2, "at-3"});
    EXPECT_EQ(readBack(path), expected);
}

// A kill or a power cut leaves the last write cut anywhere; the records before it hold.
TEST_F(JobJournalTest, AFileCutShortAnywhereGivesTheCheckpointsWhole)
{
    const QByteArray whole = bytes();
    const qsizetype secondEnd = whole.size() - (9 + qsizetype(strlen("after the last checkpoint")));
    for (qsizetype cut = 16; cut < whole.size(); ++cut) {
        write(whole.left(cut));
        const Records expected = cut < wholeSize ? Records{} : cut < secondEnd ? upToSecond.mid(0, 2) : upToSecond;
        EXPECT_EQ(readBack(path), expected) << "cut at " << cut;
    }
}

// A power cut may leave later blocks of the file on the disk and not earlier ones: the first
// record that is not whole ends the journal, and the run goes on from the checkpoint before it.
TEST_F(JobJournalTest, ASpoiltRecordEndsTheJournalThereAndAWrongHeaderIsRefused)
{
    const QByteArray whole = bytes();
    QByteArray spoilt = whole;
    spoilt[wholeSize + 6] = char(spoilt[wholeSize + 6] ^ 0x40);  // inside the payload of "two"
    write(spoilt);
    EXPECT_EQ(readBack(path), upToSecond.mid(0, 2));
    EXPECT_EQ(QFile(path).size(), wholeSize);

    QByteArray wrongGeneration = whole;
    wrongGeneration[8] = char(wrongGeneration[8] + 1);
    for (const QByteArray &damaged : {wrongGeneration, QByteArray("GLJ")}) {
        write(damaged);
        try {
            readBack(path);
            ADD_FAILURE() << "accepted " << damaged.toHex().constData();
        } catch (const EngineError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("damaged")) << e.message().toStdString();
        }
        EXPECT_EQ(bytes(), damaged);  // left as it was
    }
}

} // namespace
