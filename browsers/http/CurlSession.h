#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <curl/curl.h>
#include <functional>
#include <map>
#include <memory>

// libcurl's multi interface driven by this thread's event loop: sockets are watched with
// QSocketNotifier and curl's timer is a QTimer, so transfers run on the thread that reads the
// pages, without a thread of their own. One session per browser: its cookies (kept in memory,
// shared by all its transfers), its connection cache and its DNS cache.
class CurlSession : public QObject {
    Q_OBJECT
public:
    explicit CurlSession(QObject *parent = nullptr);
    ~CurlSession() override;

    // A handle with the session's shared cookies; the caller sets the rest and adds it.
    CURL *newHandle();
    // Starts the transfer; onDone runs from the event loop once it has ended, with its result.
    void add(CURL *handle, std::function<void(CURLcode)> onDone);
    // Ends a transfer at once, without a word, and frees the handle.
    void remove(CURL *handle);

private:
    static int socketCallback(CURL *handle, curl_socket_t socket, int what, void *session, void *);
    static int timerCallback(CURLM *, long timeoutMs, void *session);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);
    void collectDone();

    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    QTimer m_timer;
    struct Watch {
        std::unique_ptr<QSocketNotifier> read, write;
    };
    std::map<curl_socket_t, Watch> m_watches;
    std::map<CURL *, std::function<void(CURLcode)>> m_transfers;
};
