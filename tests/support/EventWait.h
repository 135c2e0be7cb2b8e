#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// Serves events until condition holds or timeoutMs has passed; true when it holds. It sleeps
// only until the next event, where QTest::qWaitFor sleeps 10 ms after each pass over the events:
// a browser's load takes many turns of the event loop, and with a sleep in each turn a page the
// server answers in milliseconds took seconds. A short timer wakes it too, for what changes
// without an event of this thread (a test server's count of requests).
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(10);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
    }
    return condition();
}
