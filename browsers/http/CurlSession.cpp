/*
 * Runs libcurl transfers on the Qt event loop. Curl asks through its two callbacks for sockets to
 * watch and a timer to set; when one of those fires, act() hands the event back to curl and then
 * collects the transfers that ended. A handle goes from newHandle() to add(), and its owner frees
 * it with remove(), after onDone as well as before. Handles share cookies and DNS entries through
 * m_share.
 */
#include "CurlSession.h"

#include <vector>

namespace {

// curl_global_init is not thread-safe and must come first; every session is made on the
// thread that runs the crawl, so a static's initialisation is enough.
void initialiseCurlOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
}

// A notifier deleted while its own signal is being delivered would pull the rug from under Qt.
void retire(std::unique_ptr<QSocketNotifier> &notifier)
{
    if (!notifier)
        return;
    // Disabled at once, because deleteLater leaves the notifier alive until the event loop gets to
    // it. Releasing empties the pointer, so watch() can make a new notifier for the same socket
    // number.
    notifier->setEnabled(false);
    notifier.release()->deleteLater();
}

} // namespace

CurlSession::CurlSession(QObject *parent) : QObject(parent)
{
    initialiseCurlOnce();
    m_share = curl_share_init();
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlSession::socketCallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlSession::timerCallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlSession::~CurlSession()
{
    // Handles leave the multi handle before it is closed, and the share they refer to goes after
    // them. The onDone callbacks are dropped without being called. The watches come last, as curl
    // may still call socketCallback while it closes connections.
    for (auto &[handle, onDone] : m_transfers) {
        curl_multi_remove_handle(m_multi, handle);
        curl_easy_cleanup(handle);
    }
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
    curl_share_cleanup(m_share);
    for (auto &[socket, w] : m_watches) {
        retire(w.read);
        retire(w.write);
    }
}

CURL *CurlSession::newHandle()
{
    CURL *handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_SHARE, m_share);
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");  // the cookie engine on, nothing read from disk
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    return handle;
}

void CurlSession::add(CURL *handle, std::function<void(CURLcode)> onDone)
{
    // The callback is stored before curl learns of the handle, so collectDone() can find it.
    m_transfers[handle] = std::move(onDone);
    curl_multi_add_handle(m_multi, handle);
}

void CurlSession::remove(CURL *handle)
{
    // After onDone the handle is already gone from both the map and the multi handle, and just the
    // freeing is left.
    if (m_transfers.erase(handle))
        curl_multi_remove_handle(m_multi, handle);
    curl_easy_cleanup(handle);
}

int CurlSession::socketCallback(CURL *, curl_socket_t socket, int what, void *session, void *)
{
    static_cast<CurlSession *>(session)->watch(socket, what);
    return 0;
}

int CurlSession::timerCallback(CURLM *, long timeoutMs, void *session)
{
    auto *self = static_cast<CurlSession *>(session);
    // A negative timeout means curl wants no timer. Zero still goes through the timer, so curl is
    // called back from the event loop and not from inside its own callback.
    if (timeoutMs < 0)
        self->m_timer.stop();
    else
        self->m_timer.start(int(timeoutMs));
    return 0;
}

void CurlSession::watch(curl_socket_t socket, int what)
{
    Watch &w = m_watches[socket];
    if (what == CURL_POLL_REMOVE) {
        retire(w.read);
        retire(w.write);
        m_watches.erase(socket);
        return;
    }
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    // A notifier is made the first time its direction is wanted and then switched on and off:
    // going from INOUT to IN keeps the write notifier but disables it.
    if (wantRead && !w.read) {
        w.read = std::make_unique<QSocketNotifier>(qintptr(socket), QSocketNotifier::Read);
        connect(w.read.get(), &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_IN); });
    }
    if (wantWrite && !w.write) {
        w.write = std::make_unique<QSocketNotifier>(qintptr(socket), QSocketNotifier::Write);
        connect(w.write.get(), &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_OUT); });
    }
    if (w.read)
        w.read->setEnabled(wantRead);
    if (w.write)
        w.write->setEnabled(wantWrite);
}

void CurlSession::act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectDone();
}

// Ended transfers are taken out of the multi handle first and told afterwards: a callback may
// start or end other transfers, and must find curl at rest.
void CurlSession::collectDone()
{
    // Results are copied out because a message does not outlive the removal of its handle.
    std::vector<std::pair<CURL *, CURLcode>> ended;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        ended.emplace_back(message->easy_handle, message->data.result);
    }
    for (const auto &[handle, result] : ended) {
        // An earlier callback in this loop may have called remove() on this handle, which frees
        // it; the lookup skips it.
        auto it = m_transfers.find(handle);
        if (it == m_transfers.end())
            continue;
        curl_multi_remove_handle(m_multi, handle);
        // Moved out and erased before the call, so onDone can remove its own handle without
        // destroying the function that is running.
        const std::function<void(CURLcode)> onDone = std::move(it->second);
        m_transfers.erase(it);
        onDone(result);
    }
}
