#pragma once

#include <QWebEnginePage>
#include <functional>

// The browser's page. While silent it shows no dialog of the page's own: alerts are dropped,
// confirms and prompts are answered "cancel", file choosers choose nothing, and leaving a
// page that asks to be kept is allowed (a crawl never stops on a question). Certificate
// errors are always refused, without a dialog; console messages are not printed. Pages open no
// windows of their own: pop-ups are refused before they cost anything.
class SilentPage : public QWebEnginePage {
    Q_OBJECT
public:
    SilentPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }

    // Asked before each navigation of the page; false refuses it. Unset: all are accepted.
    using NavigationFilter = std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)>;
    void setNavigationFilter(NavigationFilter filter) { m_navigationFilter = std::move(filter); }

    // Where Back and Forward (the view's menu) go, instead of this page's own history, which
    // holds only the pages loaded in it. Unset: Chromium's history of this page.
    using HistoryStep = std::function<void(WebAction action)>;
    void setHistoryStep(HistoryStep step) { m_historyStep = std::move(step); }
    void triggerAction(WebAction action, bool checked = false) override;

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    bool m_silent = false;
    NavigationFilter m_navigationFilter;
    HistoryStep m_historyStep;
};
