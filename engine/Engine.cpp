#include "Engine.h"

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
    ++m_bufferResets;
    ++m_runDepth;
    emit runStarted();
    try {
        const int n = m_boxes.script.count();
        for (int i = 0; i < n; ++i) {
            if (StopRequested)
                break;
            emit lineStarted(i);
            CommandsMaker(i, i);
        }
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
