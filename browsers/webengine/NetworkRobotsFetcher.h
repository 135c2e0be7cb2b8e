#pragma once

#include "RobotsFetcher.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <functional>

// robots.txt for the Chromium browser, over QtNetwork. Chromium's own network stack answers
// pages, not a program's questions (no status code without a page to show it in); QtNetwork
// comes with Qt WebEngine anyway, and one request per site costs nothing worth counting.
class NetworkRobotsFetcher : public QObject, public RobotsFetcher {
    Q_OBJECT
public:
    using UserAgent = std::function<QByteArray()>;
    explicit NetworkRobotsFetcher(UserAgent userAgent, QObject *parent = nullptr);
    ~NetworkRobotsFetcher() override;

    void fetch(const QUrl &robotsUrl, std::function<void(const QUrl &)> arrived,
               std::function<void(const RobotsAnswer &)> done) override;

private:
    UserAgent m_userAgent;
    QNetworkAccessManager m_network;
};
