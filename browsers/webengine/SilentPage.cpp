#include "SilentPage.h"

#include "PageSettle.h"

#include <QCoreApplication>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

namespace {
// Qt WebEngine asks a page's "leave this page?" question through javaScriptConfirm with this
// text; it is told apart from a confirm() of the page by it.
QString leavePageQuestion()
{
    return QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
}
} // namespace

SilentPage::SilentPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // window.open and scripted clicks on links to new windows are refused in the page itself,
    // before the browser is asked: two hundred of them cost nothing.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError &error) {
        QWebEngineCertificateError refused = error;
        refused.rejectCertificate();
    });
    connect(this, &QWebEnginePage::loadingChanged, this, &SilentPage::onLoadingChanged);
}

void SilentPage::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_settleDue = false;  // what the document holds now is not this load's
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_settleDue = true;
        m_loadEnded.start();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return;
    }
}

int SilentPage::settleRemainingMs(int boundMs) const
{
    if (!m_settleDue || boundMs <= 0)
        return 0;
    const qint64 left = boundMs - m_loadEnded.elapsed();
    return left > 0 ? int(left) : 0;
}

void SilentPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (!m_silent)
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

bool SilentPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    if (!m_silent)
        return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
    return msg == leavePageQuestion();
}

bool SilentPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                                  QString *result)
{
    if (!m_silent)
        return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
    return false;
}

QStringList SilentPage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                    const QStringList &acceptedMimeTypes)
{
    if (!m_silent)
        return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
    return {};
}

void SilentPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int, const QString &)
{
    // The page's console is its own business; it would only clutter the runner's progress. The
    // settle watch speaks through it.
    if (const std::optional<quint64> nonce = PageSettle::settledWord(message))
        emit settleReported(*nonce);
}

bool SilentPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    return !m_navigationFilter || m_navigationFilter(url, type, isMainFrame);
}

QWebEnginePage *SilentPage::createWindow(WebWindowType)
{
    return nullptr;  // no page of a crawl opens a window
}

void SilentPage::triggerAction(WebAction action, bool checked)
{
    if (m_historyStep && (action == Back || action == Forward)) {
        m_historyStep(action);
        return;
    }
    QWebEnginePage::triggerAction(action, checked);
}
