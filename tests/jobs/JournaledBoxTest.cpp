/*
 * Checks that a box wrapped in JournaledBox writes its changes to the journal in fixed bytes, and
 * that replaying them gives the same lines. The test makes a series of changes through the
 * wrapper, reads the journal back, compares each payload with bytes built separately through a
 * QDataStream, and replays it into a second box that began with the same content.
 */
#include "Box.h"
#include "JobJournal.h"
#include "JournaledBox.h"
#include "QtPrinters.h"

#include <QDataStream>
#include <QIODevice>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A change as the journal's first format wrote it, through a QDataStream: job folders written
// then are taken up by this program, so the bytes must not change.
QByteArray streamed(quint8 id, quint8 op, int index, const QString *text, const QStringList *lines = nullptr)
{
    QByteArray change;
    // QDataStream writes big-endian by default, so a clear on box 4 is 04 05 00 00 00 00. A text
    // follows as a 32-bit length and its UTF-8 bytes; a null one has the length ffffffff, an empty
    // one 0.
    QDataStream out(&change, QIODevice::WriteOnly);
    out << id << op << qint32(index);
    if (text)
        out << text->toUtf8();
    if (lines) {
        out << quint32(lines->size());
        for (const QString &l : *lines)
            out << l.toUtf8();
    }
    return change;
}

struct Change {
    const char *what;
    std::function<void(Box &)> make;
    QByteArray expected;
};

TEST(JournaledBox, WritesEachChangeAsTheJournalsFormatHasItAndReplaysIt)
{
    const QString text = QStringLiteral("https://example.test/ä?q=1"), empty = QStringLiteral(""), null;
    const QStringList lines = {QStringLiteral("a"), QString(), QStringLiteral("ü")};
    // The changes run in this order on one box that starts with a single line, so the indexes
    // depend on the entries before them.
    const QList<Change> changes = {
        {"append", [&](Box &b) { b.append(text); }, streamed(4, 1, 0, &text)},
        {"append an empty line", [&](Box &b) { b.append(empty); }, streamed(4, 1, 0, &empty)},
        {"append a null text", [&](Box &b) { b.append(null); }, streamed(4, 1, 0, &null)},
        {"insert", [&](Box &b) { b.insert(1, text); }, streamed(4, 2, 1, &text)},
        {"remove", [&](Box &b) { b.remove(0); }, streamed(4, 3, 0, nullptr)},
        {"replace", [&](Box &b) { b.replace(1, text); }, streamed(4, 4, 1, &text)},
        {"clear", [&](Box &b) { b.clear(); }, streamed(4, 5, 0, nullptr)},
        {"set the lines", [&](Box &b) { b.setLines(lines); }, streamed(4, 6, 0, nullptr, &lines)},
        {"append after them", [&](Box &b) { b.append(text); }, streamed(4, 1, 0, &text)},
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("journal-1"));
    JobJournal journal;
    journal.create(path, 1);
    JobJournal *attached = &journal;
    MemoryBox inner(0, {QStringLiteral("first")});
    // The box gets the address of the pointer, not the journal itself, so attached has to outlive
    // it.
    JournaledBox box(inner, 4, &attached);
    MemoryBox replayed(0, {QStringLiteral("first")});
    for (const Change &c : changes) {
        c.make(box);
        // Reading back stops at the last checkpoint, so a change without one after it would be
        // missing.
        journal.append(JobJournal::Checkpoint, c.what);
    }
    journal.sync();
    journal.close();

    QList<QByteArray> written;
    JobJournal reader;
    reader.resume(path, 1, [&](JobJournal::RecordType type, const QByteArray &payload) {
        if (type != JobJournal::BoxOperation)
            return;
        // Copies the bytes, so that the stored record does not depend on the reader's buffer after
        // the callback returns.
        written.append(QByteArray(payload.constData(), payload.size()));
        JournaledBox::replay(written.last(), replayed);
    });
    ASSERT_EQ(written.size(), changes.size());
    for (qsizetype i = 0; i < changes.size(); ++i)
        EXPECT_EQ(written[i].toHex(), changes[i].expected.toHex()) << changes[i].what;
    EXPECT_EQ(replayed.lines(), inner.lines());
}

} // namespace
