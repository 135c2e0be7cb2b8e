#pragma once

#include "HtmlForm.h"
#include "Politeness.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <curl/curl.h>

class CurlSession;

// What one request brought back.
struct FetchedPage {
    enum class Kind {
        Document,  // an HTML document: body holds it
        NotHtml,   // an answer a browser shows without an HTML document (text, image ...)
        Download,  // an answer a browser would save as a file
        Failed,    // no answer to read: a network error, a timeout, too large, an error without a page
    };
    Kind kind = Kind::Failed;
    WebUrl url;  // after redirects; of a timeout or a redirect out of the web, the address asked for
    QByteArray body;
    QByteArray contentType;
    QString reason;  // why the page cannot be read, as a user reads it
    int status = 0;  // the HTTP status of the last answer; 0 for a page that came from no server
};

struct FetchLimits {
    int timeoutMs = 60000;  // 0: none
    qint64 maxBytes = 32 * 1024 * 1024;
    QByteArray userAgent;
};

// One page request: http(s) through libcurl (the session's cookies; gzip, deflate, brotli and
// zstd unpacked), data: and file: read here, about:blank as an empty document. The address sent
// is the request's serialization as it stands. Redirects are followed here, not by libcurl, so
// that a Location is read as the browser reads addresses: up to 20 hops, web addresses only, a
// POST turned into a GET by 301, 302 and 303, a Location without a fragment keeping the one
// of the address before it. An answer that is no HTML document is classified from its headers
// and its body left unread. done() comes from the event loop, never from start().
class PageFetch : public QObject {
    Q_OBJECT
public:
    PageFetch(CurlSession &session, const PageRequest &request, const FetchLimits &limits, QObject *parent = nullptr);
    ~PageFetch() override;

    // The leave politeness gave this request, held until it ends; politeness hears as the
    // answer to each of its requests begins to come.
    void pace(std::unique_ptr<PaceSlot> slot, Politeness *politeness);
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
    void followRedirect();
    void readFile();
    void readData();
    static size_t onHeader(char *data, size_t size, size_t count, void *fetch);
    static size_t onBody(char *data, size_t size, size_t count, void *fetch);
    void answerBegan();
    bool headersEnded();
    void onTransferDone(CURLcode result);
    void onTimeout();
    void endTransfer();
    void finish(FetchedPage::Kind kind, const QString &reason = QString());
    void finishLater(FetchedPage::Kind kind, const QString &reason = QString());

    CurlSession &m_session;
    PageRequest m_request;
    FetchLimits m_limits;
    CURL *m_handle = nullptr;
    curl_slist *m_headers = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
    QByteArray m_contentDisposition;  // of the answer whose headers are being read
    QByteArray m_location;            // of the answer whose headers are being read
    bool m_redirected = false;        // that answer is a redirect: its body is not read
    bool m_stopped = false;           // the transfer was ended here: m_result says why
    WebUrl m_hop;                     // the address of the request in flight
    QUrl m_hopForPoliteness;
    QByteArray m_method, m_body;      // of the request in flight (a redirect may make a POST a GET)
    int m_redirects = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_started = false;
    bool m_done = false;
    FetchedPage m_result;
    std::unique_ptr<PaceSlot> m_slot;
    QPointer<Politeness> m_politeness;
    int m_answers = 0;  // the first is to the page's own request, the rest to redirects'
};
