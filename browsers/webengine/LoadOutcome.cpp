/*
 * Turns Qt's account of a load or of a renderer's end into the values and the wording the browser
 * code works with; no state is kept between calls.
 */
#include "LoadOutcome.h"

#include <QWebEngineLoadingInfo>

namespace LoadOutcome {

QString addressText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString unreadableReason(const QWebEngineLoadingInfo &info)
{
    // A 404 that brought the server's own page fails in the HTTP domain without an error page, so
    // it gets no reason; a failed name lookup does.
    const bool failed = info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                        && (info.isErrorPage() || info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain);
    return failed ? QStringLiteral("the page could not be loaded (%1)").arg(info.errorString()) : QString();
}

int errorStatus(const QWebEngineLoadingInfo &info)
{
    if (info.isErrorPage() || info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return 0;
    return info.errorCode() >= 400 ? info.errorCode() : 0;
}

QString rendererEnded()
{
    return QStringLiteral("the page's renderer process ended");
}

QString memoryExceeded(int limitMb)
{
    return QStringLiteral("the page used more than %1 MB of memory").arg(limitMb);
}

bool rendererLost(QWebEnginePage::RenderProcessTerminationStatus status)
{
    return status != QWebEnginePage::NormalTerminationStatus;
}

} // namespace LoadOutcome
