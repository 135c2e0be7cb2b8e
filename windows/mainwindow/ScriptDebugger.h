#pragma once

#include <QObject>

class Engine;
class ScriptEditor;

// Breakpoints and single steps for the window's runs, through the engine's line gate: before
// each line a run makes (at any level: a follow-all block's lines pause on every page the block
// visits), the script box marks it; at a breakpoint, or after Step, the run pauses there. A
// pause serves the window as the wait for a page does (it stays usable); Continue runs on to the
// next breakpoint, Step runs that one line and pauses before the next, Stop ends the run without
// running the line, and so does closing the window.
class ScriptDebugger : public QObject {
    Q_OBJECT
public:
    ScriptDebugger(Engine &engine, ScriptEditor &editor, QObject *parent = nullptr);

    bool paused() const { return m_paused; }
    // The next run pauses before its first line (Step when no run is under way).
    void stepFromStart() { m_step = true; }
    void cancelStep() { m_step = false; }
    void continueRun();  // Continue: on to the next breakpoint
    void step();         // Step: this line, then pause
    // Ends a pause for Stop or the window's end; the engine's StopRequested tells the rest.
    void endPause();

signals:
    void pausedAt(int line);  // the run has paused before this line
    void resumed();           // it goes on

private:
    bool gate(int line);
    void resume(bool step);

    Engine &m_engine;
    ScriptEditor &m_editor;
    bool m_step = false;    // pause before the next line
    bool m_paused = false;
    enum class Resume { None, Go } m_resume = Resume::None;
};
