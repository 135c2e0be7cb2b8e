#pragma once

#include "RobotsFetcher.h"

#include <QObject>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <vector>

class CurlSession;

// robots.txt over the HTTP browser's own libcurl session (its connections, DNS cache and
// cookies), on the event loop like its pages.
class CurlRobotsFetcher : public QObject, public RobotsFetcher {
    Q_OBJECT
public:
    using UserAgent = std::function<QByteArray()>;
    CurlRobotsFetcher(CurlSession &session, UserAgent userAgent, QObject *parent = nullptr);
    ~CurlRobotsFetcher() override;

    void fetch(const QUrl &robotsUrl, std::function<void(const QUrl &)> arrived,
               std::function<void(const RobotsAnswer &)> done) override;

private:
    struct Transfer;
    static size_t onBody(char *data, size_t size, size_t count, void *transfer);
    static size_t onHeader(char *data, size_t size, size_t count, void *transfer);
    void finish(Transfer *transfer, CURLcode result);

    CurlSession &m_session;
    UserAgent m_userAgent;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
};
