#pragma once

#include <QString>
#include <QVariant>

class QWebEnginePage;

// Runs a script in the page's document and waits for its value in a nested event loop (the
// page answers through the event loop). Runs in an isolated world: the page's own scripts
// cannot change what the browser's built-ins do. Throws EngineError when the page gives no
// answer within timeoutMs or its renderer ends first.
QVariant callPageScript(QWebEnginePage &page, const QString &script, int timeoutMs);
