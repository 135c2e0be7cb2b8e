#include "EventWait.h"
#include "WindowFixture.h"

#include "ScriptEditor.h"

#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class ScriptBox : public WindowTest {
protected:
    ScriptEditor *editor() const { return child<ScriptEditor>("RichEdit1"); }
    // The formats the highlighter gave a line, as (start, length, bold) triples of bold runs.
    QList<QPair<int, int>> boldRuns(int line) const
    {
        QList<QPair<int, int>> runs;
        const QTextBlock block = editor()->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange &r : block.layout()->formats())
            if (r.format.fontWeight() == QFont::Bold)
                runs.append({r.start, r.length});
        return runs;
    }
};

// Keywords are coloured wherever the dispatcher finds them, a parameter included: there they
// fire a command too.
TEST_F(ScriptBox, KeywordsAreColouredWhereverTheyFire)
{
    window->scriptBox().setLines({QStringLiteral("ExcludeTextInLink \"wait\""), QStringLiteral("extractalllinkstofollow"),
                                  QStringLiteral("no command here")});
    EXPECT_EQ(boldRuns(0), (QList<QPair<int, int>>{{0, 17}, {19, 4}}));
    EXPECT_EQ(boldRuns(1), (QList<QPair<int, int>>{{0, 23}}));  // the longer keyword, not ExtractLinks...
    EXPECT_TRUE(boldRuns(2).isEmpty());
}

// What the checker finds is marked on its line, with its text as the line's tool tip, shortly
// after an edit; a mended script has no marks.
TEST_F(ScriptBox, FindingsAreMarkedOnTheirLinesAsTheScriptIsEdited)
{
    edit("RichEdit1")->setPlainText(QStringLiteral("AddLinkToFollow \"http://s/\"\nFollowAllLinksInFollow \"two\"\n"
                                                   "ExcludeTextInLink \"wait\"\nhello"));
    ASSERT_TRUE(waitUntil([&] { return !editor()->findings().isEmpty(); }, 10000));
    QList<int> lines;
    for (const ScriptFinding &f : editor()->findings())
        lines.append(f.line);
    EXPECT_TRUE(lines.contains(1));  // no end, and not a number
    EXPECT_TRUE(lines.contains(2));  // Wait fires too
    EXPECT_TRUE(lines.contains(3));  // fires nothing
    EXPECT_FALSE(lines.contains(0));
    bool underlined = false;
    for (const QTextEdit::ExtraSelection &s : editor()->extraSelections())
        underlined |= s.cursor.blockNumber() == 3 && s.format.underlineStyle() == QTextCharFormat::WaveUnderline;
    EXPECT_TRUE(underlined);

    edit("RichEdit1")->setPlainText(QStringLiteral("AddLinkToFollow \"http://s/\""));
    ASSERT_TRUE(waitUntil([&] { return editor()->findings().isEmpty(); }, 10000));
    EXPECT_TRUE(editor()->extraSelections().isEmpty());
}

// Breakpoints belong to their lines: they move when a line is inserted above, and a click in the
// margin or F9 sets and clears them.
TEST_F(ScriptBox, BreakpointsStayOnTheirLines)
{
    window->scriptBox().setLines({"Wait \"0\"", "Wait \"1\"", "Wait \"2\""});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget *margin = child<QWidget>("ScriptMargin");
    ASSERT_NE(margin, nullptr);
    const QRect second = editor()->cursorRect(QTextCursor(editor()->document()->findBlockByNumber(1)));
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(4, second.center().y()));
    EXPECT_EQ(editor()->breakpoints(), QList<int>{1});

    QTextCursor top(editor()->document());
    top.insertText(QStringLiteral("Wait \"new\"\n"));
    EXPECT_EQ(editor()->breakpoints(), QList<int>{2});

    editor()->setFocus();
    QTextCursor onLast(editor()->document()->findBlockByNumber(3));
    editor()->setTextCursor(onLast);
    QTest::keyClick(editor(), Qt::Key_F9);
    EXPECT_EQ(editor()->breakpoints(), (QList<int>{2, 3}));
    QTest::keyClick(editor(), Qt::Key_F9);
    EXPECT_EQ(editor()->breakpoints(), QList<int>{2});
}

} // namespace
