/*
 * Fetches robots rules through a shared CurlSession, with one Transfer for each request. fetch()
 * sets up a handle and gives it to the session; curl then calls onHeader and onBody with the
 * Transfer as their pointer, and finish() turns the outcome into a RobotsAnswer for the caller.
 * curl holds raw pointers into the Transfer, so it stays in m_transfers until finish() or the
 * destructor has removed its handle.
 */
#include "CurlRobotsFetcher.h"

#include "CurlSession.h"
#include "RobotsRules.h"

#include <algorithm>

struct CurlRobotsFetcher::Transfer {
    CurlRobotsFetcher *owner = nullptr;
    CURL *handle = nullptr;
    QByteArray address;
    QByteArray body;
    bool cut = false;  // the body reached the limit: the rest is not read
    char error[CURL_ERROR_SIZE] = {};
    std::function<void(const QUrl &)> arrived;
    std::function<void(const RobotsAnswer &)> done;
};

CurlRobotsFetcher::CurlRobotsFetcher(CurlSession &session, UserAgent userAgent, QObject *parent)
    : QObject(parent), m_session(session), m_userAgent(std::move(userAgent))
{
}

CurlRobotsFetcher::~CurlRobotsFetcher()
{
    // The handles of unfinished transfers must leave the session before the Transfers they point
    // into are freed.
    for (const auto &t : m_transfers)
        m_session.remove(t->handle);
}

void CurlRobotsFetcher::fetch(const QUrl &robotsUrl, std::function<void(const QUrl &)> arrived,
                              std::function<void(const RobotsAnswer &)> done)
{
    auto transfer = std::make_unique<Transfer>();
    Transfer *t = transfer.get();
    t->owner = this;
    t->address = robotsUrl.toString(QUrl::FullyEncoded).toUtf8();
    t->arrived = std::move(arrived);
    t->done = std::move(done);
    t->handle = m_session.newHandle();
    const QByteArray userAgent = m_userAgent();
    curl_easy_setopt(t->handle, CURLOPT_URL, t->address.constData());
    curl_easy_setopt(t->handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t->handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t->handle, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    curl_easy_setopt(t->handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t->handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(t->handle, CURLOPT_USERAGENT, userAgent.constData());  // curl keeps a copy
    curl_easy_setopt(t->handle, CURLOPT_TIMEOUT_MS, long(kTimeoutMs));
    curl_easy_setopt(t->handle, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(t->handle, CURLOPT_WRITEFUNCTION, &CurlRobotsFetcher::onBody);
    curl_easy_setopt(t->handle, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(t->handle, CURLOPT_HEADERFUNCTION, &CurlRobotsFetcher::onHeader);
    curl_easy_setopt(t->handle, CURLOPT_HEADERDATA, t);
    // Moving the unique_ptr leaves the Transfer where it is, so t stays valid. It is stored before
    // add(), so finish() can find it.
    m_transfers.push_back(std::move(transfer));
    m_session.add(t->handle, [this, t](CURLcode result) { finish(t, result); });
}

size_t CurlRobotsFetcher::onBody(char *data, size_t size, size_t count, void *transfer)
{
    auto *t = static_cast<Transfer *>(transfer);
    // The body never grows past kMaxBytes, so room is not negative. With room for 100 bytes and a
    // piece of 300, 100 are kept and 0 is returned, which makes curl stop with CURLE_WRITE_ERROR.
    const qsizetype room = RobotsRules::kMaxBytes - t->body.size();
    const qsizetype bytes = qsizetype(size * count);
    t->body.append(data, std::min(room, bytes));
    if (bytes <= room)
        return size * count;
    t->cut = true;
    return 0;  // enough: the rest would not be read
}

// The status line of each answer: its request has reached the host.
size_t CurlRobotsFetcher::onHeader(char *data, size_t size, size_t count, void *transfer)
{
    auto *t = static_cast<Transfer *>(transfer);
    // Runs for each hop of a redirect as well, with the address of that hop. The size is checked
    // first because curl's header data is not null-terminated.
    if (size * count >= 5 && qstrncmp(data, "HTTP/", 5) == 0 && t->arrived) {
        char *effective = nullptr;
        curl_easy_getinfo(t->handle, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective)
            t->arrived(QUrl(QString::fromUtf8(effective)));
    }
    return size * count;
}

void CurlRobotsFetcher::finish(Transfer *t, CURLcode result)
{
    long status = 0;
    curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    RobotsAnswer answer;
    // A write error counts as an answer only when onBody caused it by reaching the limit.
    if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && t->cut))
        answer = RobotsAnswer::fromStatus(int(status), std::move(t->body));
    else if (result == CURLE_TOO_MANY_REDIRECTS)
        answer = RobotsAnswer::fromStatus(int(status), {});
    else
        answer = RobotsAnswer::fromStatus(0, {}, QString::fromUtf8(t->error[0] ? t->error : curl_easy_strerror(result)));
    // Taken out first, because the erase frees t. Calling it last, with the list already in order,
    // lets the callback start another fetch().
    const std::function<void(const RobotsAnswer &)> done = std::move(t->done);
    m_session.remove(t->handle);
    m_transfers.erase(std::find_if(m_transfers.begin(), m_transfers.end(), [t](const auto &p) { return p.get() == t; }));
    done(answer);
}
