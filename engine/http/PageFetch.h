#pragma once

#include "HtmlForm.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// What one request brought back.
struct FetchedPage {
    enum class Kind {
        Document,  // an HTML document: body holds it
        NotHtml,   // an answer a browser shows without an HTML document (text, image ...)
        Download,  // an answer a browser would save as a file
        Failed,    // no answer to read: a network error, a timeout, too large, an error without a page
    };
    Kind kind = Kind::Failed;
    QUrl url;  // after redirects; of a timeout, the address asked for
    QByteArray body;
    QByteArray contentType;
    QString reason;  // why the page cannot be read, as a user reads it
};

struct FetchLimits {
    int timeoutMs = 60000;  // 0: none
    qint64 maxBytes = 32 * 1024 * 1024;
    QByteArray userAgent;
};

// One page request: http(s) and data: through the network manager (redirects followed up to
// 20 hops, web addresses only; cookies and gzip by the manager), file: from the disk,
// about:blank as an empty document. An answer that is no HTML document is classified from its
// headers and its body left unread. done() comes from the event loop, never from start().
class PageFetch : public QObject {
    Q_OBJECT
public:
    PageFetch(QNetworkAccessManager &network, const PageRequest &request, const FetchLimits &limits,
              QObject *parent = nullptr);
    ~PageFetch() override;

    void start();
    bool isStarted() const { return m_started; }
    bool isRunning() const { return m_started && !m_done; }
    bool isDone() const { return m_done; }
    const PageRequest &request() const { return m_request; }
    const FetchedPage &result() const { return m_result; }
    FetchedPage takeResult() { return std::move(m_result); }
    qint64 elapsedNs() const { return m_clock.isValid() ? m_clock.nsecsElapsed() : 0; }

signals:
    void done();

private:
    void startNetwork();
    void readFile();
    bool followRedirect();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void onTimeout();
    void finish(FetchedPage::Kind kind, const QString &reason = QString());
    void finishLater(FetchedPage::Kind kind, const QString &reason = QString());

    QNetworkAccessManager &m_network;
    PageRequest m_request;
    PageRequest m_hop;  // the request of the current hop
    int m_redirects = 0;
    FetchLimits m_limits;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_started = false;
    bool m_done = false;
    FetchedPage m_result;
};
