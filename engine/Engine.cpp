/*
 * Drives a run: Start and Resume both enter runLines, which hands the script to CommandsMaker one
 * line at a time and then removes duplicate lines from three boxes. A resumed run replays its
 * saved nesting through resumedFrame, one frame for each level that asks. Stopping is cooperative:
 * the flag is read between lines.
 */
#include "Engine.h"

#include "EngineError.h"
#include "LineOps.h"

Engine::Engine(const EngineBoxes &boxes, AddressBox &address, Browser &browser, QObject *parent)
    : QObject(parent), m_boxes(boxes), m_address(address), m_browser(browser)
{
    connect(&m_browser, &Browser::DocumentComplete, this, &Engine::onDocumentComplete);
    connect(&m_browser, &Browser::FileDownload, this, &Engine::onFileDownload);
}

void Engine::Start()
{
    StopRequested = false;
    m_boxes.visited.clear();
    // Counted with the clear because a follow-all walk compares this number with its own to learn
    // whether its pending links still fit.
    ++m_bufferResets;
    runLines(0);
}

void Engine::Resume(const RunPosition &position)
{
    if (position.frames.empty() || position.frames.front().kind != RunFrame::Line)
        throw EngineError(QStringLiteral("the run's position names no script line"));
    StopRequested = false;
    m_bufferResets = position.bufferResets;
    m_resume = position;
    m_resumeNext = 0;
    m_resuming = true;
    try {
        runLines(position.frames.front().line);
    } catch (...) {
        m_resuming = false;
        throw;
    }
    m_resuming = false;
}

void Engine::setVisitCheckpoint(std::function<void(const QByteArray &position)> checkpoint)
{
    m_checkpoint = std::move(checkpoint);
}

void Engine::setLineGate(std::function<bool(int line)> gate)
{
    m_lineGate = std::move(gate);
}

const RunFrame *Engine::resumedFrame(RunFrame::Kind kind, int line)
{
    if (!m_resuming || m_resumeNext >= m_resume.frames.size())
        return nullptr;
    // Each match uses up one saved frame, so levels must ask in the order they nest, outermost
    // first. With two frames saved, the third call gets null and that level starts afresh.
    const RunFrame &saved = m_resume.frames[m_resumeNext++];
    if (saved.kind != kind || saved.line != line)
        throw EngineError(QStringLiteral("the run's position does not fit the script (line %1)").arg(line + 1));
    return &saved;
}

void Engine::runLines(int firstLine)
{
    ++m_runDepth;
    emit runStarted();
    try {
        const int n = m_boxes.script.count();
        for (int i = firstLine; i < n; ++i) {
            // A stop only leaves the loop: the tidy below and runFinished still follow.
            if (StopRequested)
                break;
            emit lineStarted(i);
            CommandsMaker(i, i);
        }
        // An error kept from a browser event during the last line has no next step to raise it, so
        // it is raised here, ahead of the tidy.
        throwPendingError();
    } catch (...) {
        // A command's error leaves the run at once: no tidy, the boxes keep what was written.
        --m_runDepth;
        throw;
    }
    for (Box *box : {&m_boxes.visited, &m_boxes.follow, &m_boxes.result}) {
        box->beginUpdate();
        try {
            RemoveDuplicateLines(*box);
        } catch (...) {
            // Each beginUpdate needs its endUpdate, on the error path too.
            box->endUpdate();
            --m_runDepth;
            throw;
        }
        box->endUpdate();
    }
    --m_runDepth;
    emit runFinished();
}

void Engine::Stop()
{
    StopRequested = true;
}

void Engine::requestShutdown()
{
    m_shuttingDown = true;
    emit shutdownRequested();
}
