#pragma once

#include <QString>
#include <QVariant>
#include <QWebEngineScript>

class QWebEnginePage;

// What became of a script run in the page's document.
struct PageScriptAnswer {
    enum Outcome {
        Answered,      // value holds the script's value (invalid when the document went away)
        TimedOut,      // no answer within the limit: the page's renderer is busy or stuck
        RendererGone,  // the page's renderer process ended before it answered
    };
    Outcome outcome = Answered;
    QVariant value;
};

// Runs a script in the page's document and waits for its value in a nested event loop (the
// page answers through the event loop). Runs in an isolated world, so the page's own scripts
// cannot change what the browser's built-ins do, unless worldId names another (the page's own,
// QWebEngineScript::MainWorld, for what lives only there).
PageScriptAnswer callPageScript(QWebEnginePage &page, const QString &script, int timeoutMs,
                                quint32 worldId = QWebEngineScript::ApplicationWorld);
