/*
 * Turns the asynchronous runJavaScript() into a blocking call: a nested event loop runs until the
 * value arrives, the timer fires or the renderer is lost, while the callback and the waiting frame
 * share one Answer.
 */
#include "PageScriptCall.h"

#include "LoadOutcome.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

namespace {
struct Answer {
    bool arrived = false;
    QVariant value;
    QPointer<QEventLoop> loop;
};
} // namespace

PageScriptAnswer callPageScript(QWebEnginePage &page, const QString &script, int timeoutMs, quint32 worldId)
{
    // The answer may come after this call gave up waiting: it then lands in a shared object
    // nobody reads any more, never in this frame.
    auto answer = std::make_shared<Answer>();
    page.runJavaScript(script, worldId, [answer](const QVariant &value) {
        answer->arrived = true;
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    // A callback that ran inside runJavaScript() found no loop to quit, so waiting now would last
    // until the timeout.
    if (answer->arrived)
        return {PageScriptAnswer::Answered, answer->value};

    QEventLoop loop;
    answer->loop = &loop;
    bool rendererGone = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&page, &QWebEnginePage::renderProcessTerminated, &loop,
                     [&](QWebEnginePage::RenderProcessTerminationStatus status) {
                         if (!LoadOutcome::rendererLost(status))
                             return;
                         rendererGone = true;
                         loop.quit();
                     });
    timer.start(timeoutMs);
    loop.exec();
    answer->loop = nullptr;

    // The value is looked at first: one that arrived in the same pass as the timeout or the
    // renderer's end still counts.
    if (answer->arrived)
        return {PageScriptAnswer::Answered, answer->value};
    return {rendererGone ? PageScriptAnswer::RendererGone : PageScriptAnswer::TimedOut, QVariant()};
}
