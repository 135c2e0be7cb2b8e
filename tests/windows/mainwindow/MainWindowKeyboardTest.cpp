#include "WindowFixture.h"

#include "AccessibilityCheck.h"

#include <QTest>

namespace {

class Keyboard : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

// Every control a user works has a name a screen reader says; the run log's too.
TEST_F(Keyboard, EveryControlHasAName)
{
    EXPECT_EQ(UnnamedControls(window.get()), QStringList());
    trigger("RunLog1");
    EXPECT_EQ(UnnamedControls(window.get()), QStringList());
}

// Tab reaches every control in reading order, none keeps it (a box passes Tab on), and it comes
// round.
// Back and Forward are greyed at the ends of the history, and Tab passes over them then.
TEST_F(Keyboard, TabGoesThroughEveryControlInReadingOrder)
{
    const QStringList before{"ToolButton1", "ToolButton2", "ToolButton3", "RichEdit1", "RichEdit2", "RichEdit4",
                             "Edit1",       "Edit2",       "SpinEdit1",   "SpinEdit2", "SpinEdit3", "SpinEdit4",
                             "BitBtn1",     "BitBtn2",     "RichEdit5",   "RichEdit6"};
    const QStringList after{"BitBtn5",  "BitBtn6",  "BitBtn7",  "BitBtn8",  "BitBtn9",
                            "ComboBox1", "BitBtn12", "BitBtn13", "RichEdit3", "ToolButton1"};
    EXPECT_EQ(TabOrderNames(child<QWidget>("ToolButton1")), before + after);

    for (const char *address : {"http://p/", "http://q/"}) {
        page(QString::fromLatin1(address));
        window->engine().VisitUrl(QString::fromLatin1(address));
    }
    click("BitBtn3");  // a page to go back to, and one to go forward to
    const QStringList all = before + QStringList{"BitBtn3", "BitBtn4"} + after;
    EXPECT_EQ(TabOrderNames(child<QWidget>("ToolButton1")), all);
}

// Enter on a focused button presses it, as Space does; in a box it is a line break.
TEST_F(Keyboard, EnterPressesTheFocusedButton)
{
    window->scriptBox().setLines({QStringLiteral("AddLinkToFollow \"http://s/x\"")});
    auto *start = child<QWidget>("ToolButton1");
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(window->followBox().lines(), QStringList{"http://s/x"});

    auto *script = edit("RichEdit1");
    script->setFocus();
    script->moveCursor(QTextCursor::End);
    QTest::keyClick(script, Qt::Key_Return);
    EXPECT_EQ(window->scriptBox().count(), 2);
    EXPECT_EQ(window->followBox().lines(), QStringList{"http://s/x"});  // no run
}

} // namespace
