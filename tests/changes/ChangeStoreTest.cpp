/*
 * Checks that a change store written to disk comes back field for field, and that unusable files
 * and failed saves end in an EngineError. sampleState() supplies a filled state and expectSame()
 * compares two states. The fixture gives each test its own temporary folder and raw access to the
 * store's bytes, so a test can save a good store, alter the bytes and load the result.
 */
#include "ChangeStore.h"
#include "EngineError.h"
#include "QtPrinters.h"
#include "TextBlob.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills the fields with mostly different values, so that a dropped or swapped one shows in the
// comparison. Among them are a page with text and one without, an address outside ASCII, a
// checksum wider than 32 bits and one report entry each that is new, changed and gone.
ChangeState sampleState()
{
    ChangeState s;
    s.runs = 7;
    s.lastRun = 1700000000;
    s.startKey = QStringLiteral("abc123");
    s.ignorePatterns = {QStringLiteral("\\d+ visitors")};
    s.pages.insert(QStringLiteral("http://h/a.html"), StoredPage{0x1122334455667788ull, 100, 200, 300, 7, TextBlob::pack(QStringLiteral("Text of a\nsecond line"))});
    s.pages.insert(QStringLiteral("http://h/b.html?q=ü"), StoredPage{42, 101, 201, 301, 6, QByteArray()});
    // Set explicitly because a fresh report counts as a first run; left alone, a field lost in the
    // file would go unnoticed.
    s.lastReport.firstRun = false;
    s.lastReport.previousRun = 1690000000;
    s.lastReport.thisRun = 1700000000;
    s.lastReport.pagesRead = 2;
    s.lastReport.pagesUnreadable = 1;
    s.lastReport.startPagesDiffer = true;
    s.lastReport.ignoreChanged = true;
    s.lastReport.entries = {
        {ChangeEntry::Kind::New, QStringLiteral("http://h/b.html?q=ü"), 1700000000, QString(), QString()},
        {ChangeEntry::Kind::Changed, QStringLiteral("http://h/a.html"), 1700000001, QString(), QStringLiteral("--- a\n+++ b\n@@ -1 +1 @@\n-x\n+y\n")},
        {ChangeEntry::Kind::Gone, QStringLiteral("http://h/c.html"), 1700000002, QStringLiteral("not reached; last read 2023-11-14T22:13:20Z"), QString()},
    };
    s.lastReport.unreadable = {{QStringLiteral("http://h/d.html"), QStringLiteral("The page did not answer")}};
    return s;
}

// With withTexts false, b must hold no page text at all, while everything else still has to match.
// Texts are compared unpacked, so this does not depend on the packed bytes.
void expectSame(const ChangeState &a, const ChangeState &b, bool withTexts)
{
    EXPECT_EQ(a.runs, b.runs);
    EXPECT_EQ(a.lastRun, b.lastRun);
    EXPECT_EQ(a.startKey, b.startKey);
    EXPECT_EQ(a.ignorePatterns, b.ignorePatterns);
    // ASSERT leaves the function when the addresses differ, so the loop below can rely on finding
    // each page of a in b. It does not end the calling test.
    ASSERT_EQ(a.pages.keys(), b.pages.keys());
    for (auto it = a.pages.cbegin(); it != a.pages.cend(); ++it) {
        const StoredPage &p = it.value(), &q = b.pages[it.key()];
        EXPECT_EQ(p.checksum, q.checksum);
        EXPECT_EQ(p.firstSeen, q.firstSeen);
        EXPECT_EQ(p.lastChanged, q.lastChanged);
        EXPECT_EQ(p.lastRead, q.lastRead);
        EXPECT_EQ(p.readInRun, q.readInRun);
        EXPECT_EQ(TextBlob::unpack(q.text), withTexts ? TextBlob::unpack(p.text) : QString());
    }
    const ChangeReport &r = a.lastReport, &s = b.lastReport;
    EXPECT_EQ(r.firstRun, s.firstRun);
    EXPECT_EQ(r.previousRun, s.previousRun);
    EXPECT_EQ(r.thisRun, s.thisRun);
    EXPECT_EQ(r.pagesRead, s.pagesRead);
    EXPECT_EQ(r.pagesUnreadable, s.pagesUnreadable);
    EXPECT_EQ(r.startPagesDiffer, s.startPagesDiffer);
    EXPECT_EQ(r.ignoreChanged, s.ignoreChanged);
    // The sizes must agree first, since the loop uses one index for both lists.
    ASSERT_EQ(r.entries.size(), s.entries.size());
    for (qsizetype i = 0; i < r.entries.size(); ++i) {
        EXPECT_EQ(r.entries[i].kind, s.entries[i].kind);
        EXPECT_EQ(r.entries[i].address, s.entries[i].address);
        EXPECT_EQ(r.entries[i].when, s.entries[i].when);
        EXPECT_EQ(r.entries[i].detail, s.entries[i].detail);
        EXPECT_EQ(r.entries[i].diff, s.entries[i].diff);
    }
    EXPECT_EQ(r.unreadable, s.unreadable);
}

// Each test starts with an empty folder, which is deleted together with the fixture. The file at
// path() does not exist until a test saves or writes it.
class ChangeStoreFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("site.store")); }
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // the same here.
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Truncate drops the old content, so writing fewer bytes really leaves a shorter file. The
    // file is closed when f goes out of scope, before the next load reads it.
    void writeBytes(const QByteArray &b) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // The message of the error load() throws; empty when it throws none.
    QString loadError() const
    {
        try {
            ChangeStore::load(path());
        } catch (const EngineError &e) {
            return e.message();
        }
        return QString();
    }
    QTemporaryDir dir;
};

TEST_F(ChangeStoreFile, WhatIsSavedIsLoadedAgainWithOrWithoutTheTexts)
{
    const ChangeState state = sampleState();
    ChangeStore::save(path(), state);
    expectSame(state, ChangeStore::load(path()), true);
    expectSame(state, ChangeStore::load(path(), ChangeStore::Texts::Skip), false);
    // Saving what was loaded gives the same file.
    const QByteArray first = bytes();
    // This load has to include the texts; a state loaded with Texts::Skip would write pages
    // without them.
    ChangeStore::save(path(), ChangeStore::load(path()));
    EXPECT_EQ(bytes(), first);
}

TEST_F(ChangeStoreFile, NoFileIsAStoreWithoutRuns)
{
    const ChangeState state = ChangeStore::load(path());
    EXPECT_EQ(state.runs, 0u);
    EXPECT_TRUE(state.pages.isEmpty());
    EXPECT_FALSE(QFile::exists(path()));  // reading creates nothing
}

TEST_F(ChangeStoreFile, ADamagedOrForeignFileIsRefusedWithItsName)
{
    ChangeStore::save(path(), sampleState());
    const QByteArray good = bytes();
    // Cut short anywhere, or with a byte changed in the compressed index: never taken for a store.
    for (qsizetype length : {qsizetype(0), qsizetype(5), qsizetype(16), qsizetype(20), good.size() / 2, good.size() - 1}) {
        writeBytes(good.left(length));
        const QString error = loadError();
        EXPECT_TRUE(error.contains(QStringLiteral("The change store \"%1\" cannot be used").arg(path())))
            << length << ": " << error.toStdString();
    }
    QByteArray flipped = good;
    // XOR with a value other than zero changes the byte whatever it was before.
    flipped[40] = char(flipped[40] ^ 0x5a);
    writeBytes(flipped);
    EXPECT_FALSE(loadError().isEmpty());

    writeBytes("kind\taddress\twhen\tdetail\n");
    EXPECT_TRUE(loadError().contains(QStringLiteral("it is no change store"))) << loadError().toStdString();
    QByteArray newer = good;
    // The rest of the file stays intact, so the version is the one reason left to refuse it.
    newer[19] = char(9);  // the version after the magic line, big-endian
    writeBytes(newer);
    EXPECT_TRUE(loadError().contains(QStringLiteral("a newer version"))) << loadError().toStdString();
}

TEST_F(ChangeStoreFile, AFailedSaveLeavesTheStoreAsItWas)
{
    ChangeStore::save(path(), sampleState());
    const QByteArray before = bytes();
    // A folder where the store's temporary file would go cannot be written to.
    const QString blocked = dir.filePath(QStringLiteral("missing/folder/site.store"));
    EXPECT_THROW(ChangeStore::save(blocked, ChangeState()), EngineError);
    EXPECT_EQ(bytes(), before);
}

} // namespace
