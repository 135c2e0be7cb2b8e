#include "Engine.h"

#include "EngineError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>

bool Engine::urlAllowed(const QString &url)
{
    return filtersAllow(url) && robotsAllow(url);
}

bool Engine::filtersAllow(const QString &url) const
{
    const int excludes = m_boxes.exclude.count();
    for (int i = 0; i < excludes; ++i) {
        const QString text = m_boxes.exclude.line(i);
        if (!text.isEmpty() && url.contains(text))
            return false;
    }
    const int onlys = m_boxes.only.count();
    for (int i = 0; i < onlys; ++i) {
        const QString text = m_boxes.only.line(i);
        if (text.isEmpty() || !url.contains(text))
            return false;
    }
    return true;
}

void Engine::VisitUrl(const QString &url)
{
    VisitUrl(url, nullptr);
}

void Engine::VisitUrl(const QString &url, const QStringList *upcoming)
{
    if (!urlAllowed(url))
        return;
    m_address.enableFollow();
    m_browser.setSilent(true);

    std::exception_ptr navigateError;
    try {
        m_browser.Navigate(url);
    } catch (...) {
        navigateError = std::current_exception();
    }
    // After the Navigate, so a page requested ahead for this visit is taken, not dropped.
    if (upcoming)
        m_browser.hintUpcoming(*upcoming);
    waitForPage();
    if (navigateError)
        std::rethrow_exception(navigateError);

    record(url);
    m_address.setText(m_browser.LocationURL());
    emit pageVisited(url);
}

// Timers, browser events and user input are served meanwhile, and nothing spins.
template <typename Signal>
void Engine::sleepUntil(Signal browserSignal, const std::function<bool()> &done)
{
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } inWait(m_waitDepth);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!done() && !m_shuttingDown) {
        QEventLoop loop;
        QObject::connect(&m_browser, browserSignal, &loop, &QEventLoop::quit);
        QObject::connect(this, &Engine::shutdownRequested, &loop, &QEventLoop::quit);
        // The state may have changed while the connection was made.
        if (done() || m_shuttingDown)
            break;
        loop.exec();
    }
    throwPendingError();
}

void Engine::waitForPage()
{
    sleepUntil(&Browser::readyStateChanged,
               [this] { return m_browser.ReadyState() == Browser::kReadyStateComplete; });
}

// Refused while the program shuts down before the site's robots.txt has come.
bool Engine::robotsAllow(const QString &url)
{
    RobotsVerdict verdict = m_browser.robotsVerdict(url);
    if (verdict == RobotsVerdict::Pending) {
        sleepUntil(&Browser::robotsSettled, [&] {
            verdict = m_browser.robotsVerdict(url);
            return verdict != RobotsVerdict::Pending;
        });
    }
    return verdict == RobotsVerdict::Allowed;
}

void Engine::throwPendingError()
{
    if (!m_pendingError)
        return;
    const std::exception_ptr error = m_pendingError;
    m_pendingError = nullptr;
    std::rethrow_exception(error);
}

void Engine::record(const QString &url)
{
    m_boxes.visited.append(url);
    m_boxes.history.append(url);
}

void Engine::onDocumentComplete(const QString &url)
{
    try {
        record(url);
        m_address.setText(m_browser.LocationURL());
    } catch (const EngineError &e) {
        // Raised inside the browser's event: a run ends with it at its next step (the first
        // such error counts); outside a run it is reported.
        if (m_runDepth > 0 || m_waitDepth > 0) {
            if (!m_pendingError)
                m_pendingError = std::current_exception();
        } else {
            emit errorOutsideRun(e.message());
        }
    }
}

void Engine::onFileDownload(bool *cancel)
{
    if (cancel)
        *cancel = true;
}
