#pragma once

#include "FetchedAnswer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;
class SilentPage;

// A page loading an address the engine will visit soon, never shown. It follows the first load
// of the page, as the browser would follow it for the shown page, and keeps what a visit needs
// to take the page over: how the load ended (the address DocumentComplete reports, and why the
// page cannot be read, if so), or how far it has come. Later loads of the page's own (a script
// moving on) are the shown page's business once it is taken.
class BackgroundLoad : public QObject {
    Q_OBJECT
public:
    enum class State {
        Loading,   // not ended yet
        Ended,     // finished or failed: completedUrl, unreadableReason, errorStatus
        Download,  // the address is a download (refused): no page loads
        Unusable,  // stopped, or something a fresh load must sort out
    };

    // Starts loading target in page, which stays owned by its parent: from answer when given
    // (no request for the document), else from the network.
    BackgroundLoad(SilentPage *page, const QUrl &target, const std::optional<FetchedAnswer> &answer = std::nullopt,
                   QObject *parent = nullptr);
    ~BackgroundLoad() override;

    const QUrl &target() const { return m_target; }
    SilentPage *page() const { return m_page; }
    // The page, no longer followed here: the browser shows it now or frees it.
    SilentPage *release();

    State state() const { return m_state; }
    QString completedUrl() const { return m_completedUrl; }
    QString unreadableReason() const { return m_unreadableReason; }
    int errorStatus() const { return m_errorStatus; }
    bool started() const { return m_started; }
    bool committed() const { return m_committed; }
    // The address Chromium loads; a document handed over is loaded as a data: address, known by
    // its target.
    QUrl loadUrl() const { return m_loadUrl.isEmpty() || m_loadUrl.scheme() == QLatin1String("data") ? m_target : m_loadUrl; }
    bool rendererGone() const { return m_rendererGone; }

    // The page's renderer is being ended for this reason (its memory): the load ends with it.
    void setRendererEndReason(const QString &reason) { m_rendererEndReason = reason; }

    // The page's renderer is being ended for the memory it takes beside the others': a visit
    // loads the address afresh.
    void letGo();

    // The browser refused a download of address that this page asked for.
    void downloadRefused(const QUrl &address);

signals:
    // The state changed, or the load's document has arrived.
    void progressed();

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onUrlChanged(const QUrl &url);
    void onRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status);

    SilentPage *m_page;
    QUrl m_target;
    State m_state = State::Loading;
    QString m_completedUrl;
    QString m_unreadableReason;
    int m_errorStatus = 0;
    bool m_started = false;
    bool m_committed = false;
    bool m_rendererGone = false;
    QUrl m_loadUrl;
    QString m_rendererEndReason;
    QList<QUrl> m_addresses;  // of this load's navigations: the target, its redirects
};
