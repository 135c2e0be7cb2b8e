/*
 * Checks how a memo's text is read back and how a memo is set up. MemoText and SelectedMemoText
 * must keep no-break spaces and give each line break as one line feed, whether the text was set,
 * typed or selected. MakeMemo must return a named, unwrapped child of the given parent that passes
 * Tab on to the next control.
 */
#include "Memo.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

const QChar kNoBreakSpace(0x00A0);

TEST(MemoText, KeepsNoBreakSpacesAndReadsEveryBreakAsLineFeed)
{
    QPlainTextEdit memo;
    // Both break styles and a break at the very end: each CR LF pair must come back as one line
    // feed, and the last one must not be lost.
    const QString text = QStringLiteral("ein") + kNoBreakSpace + QStringLiteral("Wort\nzwei\r\ndrei\r\n");
    memo.setPlainText(text);
    EXPECT_EQ(MemoText(&memo), QStringLiteral("ein") + kNoBreakSpace + QStringLiteral("Wort\nzwei\ndrei\n"));
    // What Qt's own reading makes of it, and why the memos are not read that way.
    EXPECT_FALSE(memo.toPlainText().contains(kNoBreakSpace));
}

TEST(MemoText, TypedTextReadsAsShown)
{
    QPlainTextEdit memo;
    QTest::keyClicks(&memo, QStringLiteral("a") + kNoBreakSpace + QStringLiteral("b"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("c"));
    // Shift+Return puts a line separator inside the paragraph; it shows as a line break.
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&memo, QStringLiteral("d"));
    EXPECT_EQ(MemoText(&memo), QStringLiteral("a") + kNoBreakSpace + QStringLiteral("b\nc\nd"));
}

TEST(MemoText, SelectionByTheSameRule)
{
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("one\ntwo") + kNoBreakSpace + QStringLiteral("three\nfour"));
    // Without a selection the result is an empty string, not the whole text.
    EXPECT_EQ(SelectedMemoText(&memo), QString());
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(1);
    // Positions lie between characters, so 1 to 13 takes characters 1 to 12: from the "n" of "one"
    // to the last "e" of "three", with one line break and the no-break space inside.
    cursor.setPosition(13, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    EXPECT_EQ(SelectedMemoText(&memo), QStringLiteral("ne\ntwo") + kNoBreakSpace + QStringLiteral("three"));
}

TEST(MakeMemo, NamedUnwrappedWithBothScrollBars)
{
    QWidget parent;
    QPlainTextEdit *memo = MakeMemo("Memo9", &parent);
    EXPECT_EQ(memo->parent(), &parent);
    EXPECT_EQ(memo->objectName(), QStringLiteral("Memo9"));
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// Tab leaves the memo and types nothing; the text still takes a pasted tab.
TEST(MakeMemo, TabMovesTheFocusOn)
{
    QWidget window;
    QPlainTextEdit *memo = MakeMemo("Memo1", &window);
    // Created after the memo, so it follows it in the tab order and is where the focus must land.
    auto *next = new QPlainTextEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(MemoText(memo), "");
    // Inserts the text directly, without a key press, so the Tab handling does not come into play.
    memo->insertPlainText("a\tb");
    EXPECT_EQ(MemoText(memo), "a\tb");
}

} // namespace
