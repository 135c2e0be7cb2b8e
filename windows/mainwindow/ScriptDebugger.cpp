/*
 * Holds a run before a chosen line while the window stays usable. The engine calls gate() with a
 * line; to pause, gate() emits pausedAt and waits in a nested event loop. The window's commands
 * arrive inside that loop and reach resume(), whose signal ends it. The result of gate() tells the
 * engine whether to go on with the line.
 */
#include "ScriptDebugger.h"

#include "Engine.h"
#include "ScriptEditor.h"

#include <QEventLoop>

ScriptDebugger::ScriptDebugger(Engine &engine, ScriptEditor &editor, QObject *parent)
    : QObject(parent), m_engine(engine), m_editor(editor)
{
    engine.setLineGate([this](int line) { return gate(line); });
    connect(&engine, &Engine::runFinished, this, [this] {
        if (m_engine.runDepth() == 0) {
            m_editor.setRunningLine(-1);
            m_step = false;
        }
    });
}

bool ScriptDebugger::gate(int line)
{
    m_editor.setRunningLine(line);
    if (m_paused || !(m_step || m_editor.hasBreakpoint(line)))
        return true;  // a run started during a pause runs on
    m_step = false;
    m_paused = true;
    // Reset before the signal, because a receiver may resume at once. resumed() would then come
    // before the loop exists and the wait would not end, so m_resume is checked first.
    m_resume = Resume::None;
    emit pausedAt(line);
    if (m_resume == Resume::None && !m_engine.StopRequested && !m_engine.shuttingDown()) {
        QEventLoop wait;
        connect(this, &ScriptDebugger::resumed, &wait, &QEventLoop::quit);
        connect(&m_engine, &Engine::shutdownRequested, &wait, &QEventLoop::quit);
        wait.exec();
    }
    m_paused = false;
    // A run started during the pause may have moved the mark, so it is put back.
    m_editor.setRunningLine(line);
    return !m_engine.StopRequested && !m_engine.shuttingDown();
}

void ScriptDebugger::continueRun()
{
    resume(false);
}

void ScriptDebugger::step()
{
    resume(true);
}

void ScriptDebugger::endPause()
{
    resume(false);
}

void ScriptDebugger::resume(bool step)
{
    if (!m_paused)
        return;
    m_step = step;
    m_resume = Resume::Go;
    emit resumed();
}
