#include "Memo.h"
#include "ResultMemo.h"
#include "ToolJob.h"
#include "WidgetHelpers.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// n lines "line 0" ... with LF after each.
QString Lines(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    return text;
}

class ResultMemoTest : public testing::Test {
protected:
    QWidget window;
    QPlainTextEdit *memo = MakeMemo("Memo2", &window);
    ResultMemo result{memo};

    bool fill(const QString &text)
    {
        ToolJob job(&window);
        return result.fill(job, ResultMemo::prepare(text));
    }
    // What the memo would read had the text been put in with setPlainText, as the tools once did.
    static QString asSetPlainText(const QString &text)
    {
        QPlainTextEdit plain;
        plain.setPlainText(text);
        return MemoText(&plain);
    }
};

// What the memo reads once filled is what setPlainText made of the text, line breaks of every
// kind, no-break spaces and a long result held in paragraphs of lines included; and it is what
// was kept for the copy.
TEST_F(ResultMemoTest, ReadsAsSetPlainTextWouldHaveMadeIt)
{
    const QChar nbsp(0x00A0);
    const QString cases[] = {
        QString(),
        QStringLiteral("one line"),
        QStringLiteral("a\r\nb\rc\nd\r\n"),
        QStringLiteral("x") + QChar::ParagraphSeparator + QStringLiteral("y") + QChar::LineSeparator + QStringLiteral("z"),
        QStringLiteral("new") + nbsp + QStringLiteral("york\t\n\n\n"),
        QStringLiteral("\r\n\r\n \r\n"),
        Lines(int(ResultMemo::kPackAbove) + 150),
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        ASSERT_TRUE(fill(text));
        const QString expected = asSetPlainText(text);
        EXPECT_EQ(MemoText(memo), expected);
        EXPECT_EQ(result.wholeText(), expected);
        EXPECT_EQ(ResultMemo::prepare(text).text, expected);
        EXPECT_EQ(memo->textCursor().position(), 0);
        EXPECT_FALSE(memo->document()->isUndoAvailable());
    }
}

// A long result is held a hundred lines to a paragraph; a short one a line to a paragraph, as
// before.
TEST_F(ResultMemoTest, LongResultsAreHeldInParagraphsOfLines)
{
    ASSERT_TRUE(fill(Lines(1000)));
    EXPECT_EQ(memo->blockCount(), 1001);
    const int lines = int(ResultMemo::kPackAbove) + 1;
    ASSERT_TRUE(fill(Lines(lines)));
    EXPECT_EQ(memo->blockCount(), lines / ResultMemo::kPackLines + 1);
    EXPECT_EQ(memo->document()->firstBlock().text(),
              QStringList(Lines(int(ResultMemo::kPackLines)).split(u'\n').mid(0, ResultMemo::kPackLines))
                  .join(QChar::LineSeparator));
    // The memo's own copy (Ctrl+C) gives lines, not separators.
    memo->selectAll();
    memo->copy();
    EXPECT_EQ(Clipboard(), Lines(lines));
}

// The copy reads what was kept while the memo is as filled, and the memo once the user changed it.
TEST_F(ResultMemoTest, CopyReadsTheMemoOnceTheUserChangedIt)
{
    ASSERT_TRUE(fill(QStringLiteral("a\nb\n")));
    EXPECT_EQ(result.selectedText(), std::nullopt);
    memo->selectAll();
    EXPECT_EQ(result.selectedText(), QStringLiteral("a\nb\n"));
    Select(memo, 0, 1);
    EXPECT_EQ(result.selectedText(), QStringLiteral("a"));
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("typed"));
    EXPECT_EQ(result.wholeText(), QStringLiteral("a\nb\ntyped"));
    memo->selectAll();
    EXPECT_EQ(result.selectedText(), QStringLiteral("a\nb\ntyped"));
}

// Abandoned while it fills, the memo is left empty; the window draws between the slices.
TEST_F(ResultMemoTest, AFillAbandonedLeavesTheMemoEmpty)
{
    window.show();
    int slicesSeen = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        if (memo->blockCount() > 1 && ++slicesSeen == 2)
            window.close();
    });
    tick.start(0);
    EXPECT_FALSE(fill(Lines(100000)));  // some 20 slices of 64K characters
    EXPECT_EQ(slicesSeen, 2);
    EXPECT_EQ(MemoText(memo), QString());
    EXPECT_EQ(result.wholeText(), QString());
}

} // namespace
