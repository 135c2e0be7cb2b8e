#include "WindowFixture.h"

#include "ElidedLabel.h"
#include "ScriptDebugger.h"
#include "ScriptEditor.h"

#include <QTimer>
#include <functional>

namespace {

// Each pause is met by the next of the test's actions, taken from inside the pause (the window's
// event loop runs there, as it does while a run waits for a page).
class Debugging : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        debugger = window->findChild<ScriptDebugger *>();
        ASSERT_NE(debugger, nullptr);
        QObject::connect(debugger, &ScriptDebugger::pausedAt, window.get(), [this](int line) {
            pauses.append(line);
            seen.append(QStringLiteral("%1 %2 [%3] %4")
                            .arg(line)
                            .arg(browser.LocationURL(), window->excludeBox().lines().join(u','))
                            .arg(editor()->runningLine()));
            statuses.append(window->statusText());
            if (!actions.isEmpty())
                QTimer::singleShot(0, window.get(), actions.takeFirst());
        });
    }
    ScriptEditor *editor() const { return child<ScriptEditor>("RichEdit1"); }
    std::function<void()> act(const char *action)
    {
        return [this, action] { trigger(action); };
    }

    ScriptDebugger *debugger = nullptr;
    QList<int> pauses;
    QStringList seen;  // "line location [exclude box] running-line" at each pause
    QStringList statuses;
    QList<std::function<void()>> actions;
};

const QStringList kThreeLines = {"ExcludeTextInLink \"one\"", "ExcludeTextInLink \"two\"", "ExcludeTextInLink \"three\""};

TEST_F(Debugging, ABreakpointPausesBeforeItsLineThenStepAndContinueGoOn)
{
    window->scriptBox().setLines(kThreeLines);
    editor()->toggleBreakpoint(1);
    actions = {act("Step1"), act("Continue1")};
    click("ToolButton1");  // returns when the run has ended

    EXPECT_EQ(seen, (QStringList{"1 about:home [one] 1", "2 about:home [one,two] 2"}));
    EXPECT_TRUE(statuses[0].startsWith("Paused before line 2 of 3")) << statuses[0].toStdString();
    EXPECT_EQ(window->excludeBox().lines(), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(editor()->runningLine(), -1);
    EXPECT_TRUE(window->statusText().startsWith("Idle: the run finished"));
}

TEST_F(Debugging, StopDuringAPauseEndsTheRunWithoutTheLine)
{
    window->scriptBox().setLines(kThreeLines);
    editor()->toggleBreakpoint(1);
    actions = {[this] { click("ToolButton2"); }};
    click("ToolButton1");
    EXPECT_EQ(pauses, QList<int>{1});
    EXPECT_EQ(window->excludeBox().lines(), QStringList{"one"});
    EXPECT_TRUE(window->statusText().startsWith("Idle: the run was stopped")) << window->statusText().toStdString();
}

// Without a run, Step starts one that pauses before its first line.
TEST_F(Debugging, StepWithoutARunPausesBeforeTheFirstLine)
{
    window->scriptBox().setLines(kThreeLines);
    actions = {act("Step1"), act("Continue1")};
    trigger("Step1");
    EXPECT_EQ(seen, (QStringList{"0 about:home [] 0", "1 about:home [one] 1"}));
    EXPECT_EQ(window->excludeBox().lines(), (QStringList{"one", "two", "three"}));
}

// A breakpoint on a follow-all block's line pauses on every page the block visits, then once
// more when the run loop runs the lines after the block's start at the top level.
TEST_F(Debugging, ABreakpointInAFollowAllBlockPausesOnEveryPage)
{
    page(QStringLiteral("http://s/a"));
    page(QStringLiteral("http://s/b"));
    window->followBox().setLines({QStringLiteral("http://s/a"), QStringLiteral("http://s/b")});
    window->scriptBox().setLines({QStringLiteral("FollowAllLinksInFollow \"0\""), QStringLiteral("ExcludeTextInLink \"x\""),
                                  QStringLiteral("FollowAllLinksInFollowEnd")});
    editor()->toggleBreakpoint(1);
    actions = {act("Continue1"), act("Continue1"), act("Continue1")};
    click("ToolButton1");
    EXPECT_EQ(seen, (QStringList{"1 http://s/a [] 1", "1 http://s/b [x] 1", "1 http://s/b [x,x] 1"}));
    EXPECT_EQ(window->excludeBox().lines(), (QStringList{"x", "x", "x"}));
}

} // namespace
