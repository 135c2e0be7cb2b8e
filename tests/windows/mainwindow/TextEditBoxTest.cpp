/*
 * Checks that a box laid over a QPlainTextEdit reads and writes the widget's text line by line, as
 * the engine expects. One table fixes how paragraphs count as lines, and a run of shared steps
 * compares the box with one held in memory. Other tests change the widget directly between calls,
 * so the box must go by what the widget holds now. The rest covers the size limit, nested updates
 * and reading by index in a long box.
 */
#include "EngineError.h"
#include "QtPrinters.h"
#include "TextEditBox.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A break ends a line rather than separating two: "a" and "a\n" are both one line, "a\n\n" is two,
// and the empty document has none.
struct CountCase {
    const char *name;
    const char *documentText;  // as the widget holds it
    QStringList lines;
};

// Holds no state of its own; the test gets its case from GetParam().
class TextEditBoxCount : public ::testing::TestWithParam<CountCase> {};

// How the widget's paragraphs read as lines: the rules the engine relies on.
TEST_P(TextEditBoxCount, ReadsParagraphsAsLines)
{
    QPlainTextEdit edit;
    // Qt's toPlainText() turns a no-break space into an ordinary one, so a box that read the
    // widget that way would fail the NoBreakSpaceKept case.
    edit.setPlainText(QString::fromUtf8(GetParam().documentText));
    TextEditBox box(&edit);
    EXPECT_EQ(box.count(), GetParam().lines.size());
    EXPECT_EQ(box.lines(), GetParam().lines);
    for (int i = 0; i < GetParam().lines.size(); ++i)
        EXPECT_EQ(box.line(i), GetParam().lines[i]);
    // An index just past the end or below zero gives an empty string, not an error.
    EXPECT_EQ(box.line(box.count()), QString());
    EXPECT_EQ(box.line(-1), QString());
}

// The function at the end puts the case name into the test name, so names must be unique and made
// of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Documents, TextEditBoxCount,
    ::testing::Values(CountCase{"Empty", "", {}}, CountCase{"OneEmptyLine", "\n", {""}},
                      CountCase{"TypedWithoutBreak", "a", {"a"}}, CountCase{"FinalBreak", "a\n", {"a"}},
                      CountCase{"EmptyLineInside", "a\n\nb\n", {"a", "", "b"}},
                      CountCase{"TwoWithoutFinalBreak", "a\nb", {"a", "b"}},
                      CountCase{"EmptyLastLine", "a\n\n", {"a", ""}},
                      // A no-break space joins words on purpose: it is read as it stands.
                      CountCase{"NoBreakSpaceKept", "a\u00A0b\n", {QString::fromUtf8("a\u00A0b")}}),
    [](const ::testing::TestParamInfo<CountCase> &info) { return std::string(info.param.name); });

// Applies the same operations to a text-edit box and a memory box: both must hold the same lines.
TEST(TextEditBox, BehavesLikeAMemoryBox)
{
    QPlainTextEdit edit;
    TextEditBox box(&edit);
    MemoryBox reference;
    // Each step works on the lines the earlier ones left, so their order matters. Index 99 lies
    // past the end each time, to compare how both boxes treat it, and several texts hold breaks of
    // their own. The steps take the base type so that the same code runs on both boxes.
    const std::function<void(Box &)> steps[] = {
        [](Box &b) { b.append(QStringLiteral("one")); },
        [](Box &b) { b.append(QString()); },
        [](Box &b) { b.append(QStringLiteral("two\r\nthree\rfour\n")); },
        [](Box &b) { b.insert(0, QStringLiteral("zero")); },
        [](Box &b) { b.insert(2, QStringLiteral("x\ny")); },
        [](Box &b) { b.insert(99, QStringLiteral("end")); },
        [](Box &b) { b.replace(1, QStringLiteral("ONE")); },
        [](Box &b) { b.replace(3, QStringLiteral("p\nq")); },
        [](Box &b) { b.replace(99, QStringLiteral("ignored")); },
        [](Box &b) { b.remove(0); },
        [](Box &b) { b.remove(b.count() - 1); },
        [](Box &b) { b.remove(99); },
        [](Box &b) { b.setLines({QStringLiteral("s"), QString(), QStringLiteral("t")}); },
        [](Box &b) { b.append(QStringLiteral("\n")); },
        [](Box &b) { b.clear(); },
        [](Box &b) { b.append(QStringLiteral("after clear")); },
    };
    int step = 0;
    for (const auto &apply : steps) {
        apply(box);
        apply(reference);
        // Compared after each step, so a failure names the first step at which the two boxes part.
        EXPECT_EQ(box.lines(), reference.lines()) << "after step " << step;
        EXPECT_EQ(box.count(), reference.count()) << "after step " << step;
        EXPECT_EQ(box.size(), reference.size()) << "after step " << step;
        ++step;
    }
}

// The user may leave the last line without a break; the program's writes must not glue to it.
TEST(TextEditBox, LastLineTypedWithoutBreak)
{
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("a\ntyped"));
    TextEditBox box(&edit);
    // Text put straight at the end of the document would give "typednext".
    box.append(QStringLiteral("next"));
    EXPECT_EQ(box.lines(), (QStringList{"a", "typed", "next"}));

    // The text is set again behind the box's back. The removed line has no break of its own, so
    // the one before it has to go along with it, or an empty paragraph would stay in the widget.
    edit.setPlainText(QStringLiteral("a\ntyped"));
    box.remove(1);
    EXPECT_EQ(box.lines(), QStringList{"a"});

    edit.setPlainText(QStringLiteral("typed"));
    box.remove(0);
    // The only line is gone, so the document must count as empty and not as one empty line.
    EXPECT_EQ(box.count(), 0);

    edit.setPlainText(QStringLiteral("a\ntyped"));
    box.replace(1, QStringLiteral("b"));
    EXPECT_EQ(box.lines(), (QStringList{"a", "b"}));
}

// An edit made between two reads is what the second read sees.
TEST(TextEditBox, SeesTheUsersEditAtTheNextRead)
{
    QPlainTextEdit edit;
    TextEditBox box(&edit);
    box.setLines({QStringLiteral("first"), QStringLiteral("second")});
    // Read once before the typing, so that a box which kept old lines would answer wrongly below.
    EXPECT_EQ(box.line(1), QStringLiteral("second"));

    // Typing at the start turns the first line into "my first"; End and Return then open a new
    // paragraph, which moves "second" from index 1 to 2.
    edit.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&edit, QStringLiteral("my "));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("typed"));

    EXPECT_EQ(box.lines(), (QStringList{"my first", "typed", "second"}));
}

TEST(TextEditBox, FullBoxRefusesTheAppendAndKeepsEarlierLines)
{
    QPlainTextEdit edit;
    TextEditBox box(&edit, 10);  // each line counts its break
    box.append(QStringLiteral("abcd"));  // 5
    box.append(QStringLiteral("efg"));   // 9
    try {
        box.append(QStringLiteral("hi"));  // would be 12
        FAIL() << "no error";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.message(), boxFullMessage());
    }
    EXPECT_EQ(box.lines(), (QStringList{"abcd", "efg"}));
    // The two lines need 4 more, 13 in all. Even "a" alone would make 11, and neither line may be
    // left behind.
    EXPECT_THROW(box.append(QStringLiteral("a\nb")), EngineError);  // all or nothing
    // Inserting counts like appending: 9 and 3 make 12.
    EXPECT_THROW(box.insert(0, QStringLiteral("xy")), EngineError);
    // This line needs 11 by itself, so it does not fit even in an empty box. The old lines must
    // survive, so the size has to be checked before they are cleared.
    EXPECT_THROW(box.setLines({QStringLiteral("0123456789")}), EngineError);
    EXPECT_EQ(box.lines(), (QStringList{"abcd", "efg"}));
    // 9 and 1 make exactly 10: the limit itself is still allowed.
    box.append(QString());  // one break still fits
    EXPECT_EQ(box.count(), 3);
}

// Only the outermost endUpdate() turns painting on again, so a method that brackets its own work
// can be called inside a larger update.
TEST(TextEditBox, UpdateBlocksNestAndSuspendRepainting)
{
    QPlainTextEdit edit;
    TextEditBox box(&edit);
    box.beginUpdate();
    box.beginUpdate();
    EXPECT_FALSE(edit.updatesEnabled());
    box.endUpdate();
    EXPECT_FALSE(edit.updatesEnabled());
    box.endUpdate();
    EXPECT_TRUE(edit.updatesEnabled());
    box.endUpdate();  // unbalanced: harmless
    EXPECT_TRUE(edit.updatesEnabled());
}

// A crawl appends line after line; indexes must stay right over a long box.
TEST(TextEditBox, ManyAppendsReadBackByIndex)
{
    QPlainTextEdit edit;
    TextEditBox box(&edit);
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        box.append(QStringLiteral("http://host/%1").arg(i));
    ASSERT_EQ(box.count(), n);
    // The ends, a neighbour and the middle. Each text carries its own index, so a wrong line shows
    // how far off the lookup was.
    for (int i : {0, 1, 9999, n - 1})
        EXPECT_EQ(box.line(i), QStringLiteral("http://host/%1").arg(i));
}

} // namespace
