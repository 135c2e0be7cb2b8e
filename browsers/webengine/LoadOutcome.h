#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;

// How the browser reads the end of a load, for the shown page and for pages loaded ahead alike.
namespace LoadOutcome {

// An address as the engine sees it (and DocumentComplete reports it).
QString addressText(const QUrl &url);

// Why a finished or failed load gives a page that cannot be read; empty when it gives the site's
// document. A failed load shows Chromium's own error page, never the site's document; a server's
// answer with an error status and a page of its own is the site's document.
QString unreadableReason(const QWebEngineLoadingInfo &info);

// The HTTP error status (400 or more) of a load that brought the server's own page with it; 0
// for any other load.
int errorStatus(const QWebEngineLoadingInfo &info);

// The reason given for a page whose renderer process ended.
QString rendererEnded();

// The reason given for a page whose renderer was ended for holding more than limitMb.
QString memoryExceeded(int limitMb);

// Whether an ended renderer took a page's document with it. One that exited normally held no
// document of the page any more: the page had moved to another process (a load in a page used
// before starts one), and Chromium let the old one go.
bool rendererLost(QWebEnginePage::RenderProcessTerminationStatus status);

} // namespace LoadOutcome
