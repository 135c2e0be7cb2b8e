/*
 * Checks the boxes of text lines on their own, without an engine: how appended text is split, what
 * indexes outside the lines do, how the size limit is counted, and that IndexedBox finds the same
 * lines as MemoryBox.
 */
#include "Box.h"
#include "EngineError.h"

#include <gtest/gtest.h>

namespace {

TEST(Box, AppendSplitsAtLineBreaksAndAFinalBreakAddsNoLine)
{
    // A \r\n is one break, and so is a single \r or \n. Just one final break is swallowed: "a\n\n"
    // gives "a" and an empty line.
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"a", {"a"}},
        {"", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\n\n", {"a", ""}},
    };
    for (const auto &c : cases) {
        MemoryBox box;
        box.append(QString::fromUtf8(c.text));
        EXPECT_EQ(box.lines(), c.lines) << c.text;
    }
}

TEST(Box, ReadingPastTheEndGivesAnEmptyLineAndLongLinesReadWhole)
{
    MemoryBox box;
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.line(0), "");
    const QString longLine(5000, u'x');
    box.append(longLine);
    EXPECT_EQ(box.line(0), longLine);
    EXPECT_EQ(box.line(1), "");
    EXPECT_EQ(box.line(-1), "");
}

TEST(Box, InsertRemoveReplace)
{
    MemoryBox box(0, {"a", "b", "c"});
    box.insert(1, "x");
    EXPECT_EQ(box.lines(), (QStringList{"a", "x", "b", "c"}));
    box.remove(0);
    box.remove(9);  // out of range: nothing
    EXPECT_EQ(box.lines(), (QStringList{"x", "b", "c"}));
    box.replace(2, "z");
    EXPECT_EQ(box.lines(), (QStringList{"x", "b", "z"}));
    // Index 3 equals the count here, so the line goes to the end.
    box.insert(3, "end");
    EXPECT_EQ(box.line(3), "end");
}

TEST(Box, AFullBoxRefusesWithTheKnownMessageAndKeepsWhatItHeld)
{
    MemoryBox box(10);  // characters, one per line break
    box.append("abcd");   // 5
    box.append("efg");    // 4 -> 9
    try {
        box.append("hi");  // would need 3
        FAIL() << "no error";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Fehler beim Einf\u00fcgen einer Zeile in RichEdit"));
    }
    EXPECT_EQ(box.lines(), (QStringList{"abcd", "efg"}));
    box.append("");  // 1 -> exactly full
    EXPECT_EQ(box.count(), 3);
    // The box is full at 5 + 4 + 1 = 10, and even an empty line costs one for its break.
    EXPECT_THROW(box.insert(0, ""), EngineError);
    // Ten characters and a break make 11. The refused call must leave the three old lines in
    // place.
    EXPECT_THROW(box.setLines({"0123456789"}), EngineError);
    EXPECT_EQ(box.count(), 3);
    box.clear();
    box.append("123456789");
    EXPECT_EQ(box.count(), 1);
}

TEST(Box, IndexedBoxAnswersLikeAScan)
{
    IndexedBox indexed(0);
    MemoryBox plain(0);
    const QStringList ops = {"A", "b", "a", "C\r\nd"};
    for (const QString &o : ops) {
        indexed.append(o);
        plain.append(o);
    }
    indexed.replace(1, "B2");
    plain.replace(1, "B2");
    // The "a" further down folds to the same text as the removed "A", so the index must still find
    // it. B2, a, C and d remain.
    indexed.remove(0);
    plain.remove(0);
    for (const char *probe : {"a", "A", "b", "b2", "c", "D", "e", ""})
        EXPECT_EQ(indexed.containsFolded(probe), plain.containsFolded(probe)) << probe;
    // Setting new lines must also clear the old ones from the index.
    indexed.setLines({"x"});
    EXPECT_TRUE(indexed.containsFolded("X"));
    EXPECT_FALSE(indexed.containsFolded("a"));
}

} // namespace
