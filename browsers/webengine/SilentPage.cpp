#include "SilentPage.h"

#include <QCoreApplication>
#include <QWebEngineCertificateError>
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

void SilentPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &)
{
    // The page's console is its own business; it would only clutter the runner's progress.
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
