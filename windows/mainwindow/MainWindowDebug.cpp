// Breakpoints and single steps: the script box's margin and F9 set them, F10 steps, F5 goes on.
#include "MainWindow.h"

#include "Engine.h"
#include "RunStatus.h"
#include "ScriptDebugger.h"
#include "ScriptEditor.h"

void MainWindow::buildDebugging()
{
    m_debugger = new ScriptDebugger(engine(), *m_scriptEditor, this);
    connect(m_debugger, &ScriptDebugger::pausedAt, m_status, &RunStatus::pausedAt);
    connect(m_debugger, &ScriptDebugger::resumed, m_status, &RunStatus::resumed);
}

void MainWindow::ToggleBreakpoint1Click()
{
    m_scriptEditor->toggleBreakpoint(m_scriptEditor->textCursor().blockNumber());
}

// Step: during a pause, the line paused at runs and the run pauses before the next; without a
// run, a run starts and pauses before its first line.
void MainWindow::Step1Click()
{
    if (m_debugger->paused()) {
        m_debugger->step();
    } else if (engine().runDepth() == 0) {
        m_debugger->stepFromStart();
        ToolButton1Click();
        m_debugger->cancelStep();  // a Start refused never reached its first line
    }
}

// Continue: during a pause, the run goes on to the next breakpoint; without a run, Start.
void MainWindow::Continue1Click()
{
    if (m_debugger->paused())
        m_debugger->continueRun();
    else if (engine().runDepth() == 0)
        ToolButton1Click();
}
