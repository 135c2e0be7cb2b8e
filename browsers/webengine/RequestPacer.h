#pragma once

#include "Politeness.h"
#include "RequestFilter.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <vector>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;

// Politeness for the Chromium browser: the profile's User-Agent, robots.txt (over QtNetwork),
// and the pace of page loads. Chromium cannot be asked to hold a request back, so the pace is
// kept where the browser starts its loads: a page load, shown or ahead, starts only once its
// host's turn has come, and holds its place until the load ends. Nor does Chromium say when a
// request reaches the server (its request interceptor is asked well before, by a varying
// margin), so the host's delay counts from the end of its last page load, which the page's
// own parts (pictures, scripts, frames) are part of. As the profile's interceptor it asks for
// no favicon while politeness is on (a crawl never shows one).
class RequestPacer : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    RequestPacer(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~RequestPacer() override;

    void setSettings(const PolitenessSettings &settings);
    // What the pages may fetch besides their documents (a crawl's pages: no fonts, media...).
    void setFilterRules(const RequestFilter::Rules &rules) { m_filterRules = rules; }
    Politeness &politeness() { return m_politeness; }

    // Loads url in page now or once its host's turn has come, and then calls issued(). False
    // when it has to wait. A later load of the same page, or cancel(page), drops a waiting one.
    bool load(QWebEnginePage *page, const QUrl &url, std::function<void()> issued);
    void cancel(QWebEnginePage *page);
    // For a load ahead: takes the host's turn for page's next load of url (which the caller
    // starts at once), or false when robots.txt does not allow it yet or the host must wait.
    bool claim(QWebEnginePage *page, const QUrl &url);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

signals:
    // Loads ahead that had to wait may be tried again.
    void mayTryAgain();

private:
    struct Waiting {
        QPointer<QWebEnginePage> page;
        QUrl url;
        std::function<void()> issued;
    };
    struct Held {
        QPointer<QWebEnginePage> page;
        std::unique_ptr<PaceSlot> slot;
        quint64 serial = 0;
        bool started = false;
    };
    void hold(QWebEnginePage *page, std::unique_ptr<PaceSlot> slot);
    void onLoadingChanged(QWebEnginePage *page, const QWebEngineLoadingInfo &info);
    void releaseHeld(QWebEnginePage *page, quint64 serial = 0);
    void startWaiting();

    QPointer<QWebEngineProfile> m_profile;
    QByteArray m_engineUserAgent;  // Chromium's own, before this program's name was added
    Politeness m_politeness;
    std::vector<Waiting> m_waiting;
    std::vector<Held> m_held;
    QList<QWebEnginePage *> m_followed;  // pages whose loads are watched (until they go)
    quint64 m_serial = 0;
    RequestFilter::Rules m_filterRules;  // read on Chromium's IO thread; set before any load
};
