/*
 * Holds the compact box to the behaviour of a plain MemoryBox: one random series of edits goes to
 * both and their contents are compared, then a second test checks that many repeated lines are
 * stored as few distinct ones.
 */
#include "InternedBox.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The compact box must read exactly like a memory box after any mix of operations: the same
// operations, drawn at random from a few repeating lines (with line breaks), go to both.
TEST(InternedBox, ReadsLikeAMemoryBoxAfterAnyMixOfOperations)
{
    const QStringList texts = {"http://h/a", "http://h/b", "", "http://h/a\r\nhttp://h/c", "x\ny\n", "http://h/b"};
    // The fixed seed gives the same series in each run, so the step printed by a failed count
    // check can be reached again.
    QRandomGenerator random(7);
    InternedBox interned({"DeepLinksMerker"});
    MemoryBox memory(0, {"DeepLinksMerker"});
    for (int step = 0; step < 4000; ++step) {
        const QString text = texts[random.bounded(int(texts.size()))];
        // The upper bound is exclusive, so the index runs from -1 to count() + 1. With 3 lines,
        // -1, 3 and 4 try the positions just outside the existing lines.
        const int at = random.bounded(-1, memory.count() + 2);
        switch (random.bounded(7)) {
        case 0: case 1: case 2:
            interned.append(text), memory.append(text);
            break;
        case 3:
            interned.insert(at, text), memory.insert(at, text);
            break;
        case 4:
            interned.remove(at), memory.remove(at);
            break;
        case 5:
            interned.replace(at, text), memory.replace(at, text);
            break;
        case 6:
            // Clearing happens in about 1 step of 350 (1/7 times 1/50), so the boxes can grow
            // between resets.
            if (random.bounded(50) == 0)
                interned.clear(), memory.clear();
            break;
        }
        ASSERT_EQ(interned.count(), memory.count()) << step;
    }
    EXPECT_EQ(interned.lines(), memory.lines());
    for (int i = -1; i <= memory.count(); ++i)
        EXPECT_EQ(interned.line(i), memory.line(i)) << i;
}

TEST(InternedBox, HoldsEachDistinctLineOnce)
{
    InternedBox box;
    for (int page = 0; page < 1000; ++page)
        for (int link = 0; link < 30; ++link)
            box.append(QString("http://h/%1.html").arg((page + link) % 100));
    EXPECT_EQ(box.count(), 30000);
    EXPECT_EQ(box.distinctLines(), 100);
    // The last append has page 999 and link 29, hence 1028 % 100 = 28.
    EXPECT_EQ(box.line(29999), "http://h/28.html");
    box.setLines({"a", "a"});
    EXPECT_EQ(box.distinctLines(), 1);
    EXPECT_EQ(box.lines(), (QStringList{"a", "a"}));
}

} // namespace
