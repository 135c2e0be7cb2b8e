#pragma once

#include "TestServer.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One web host for the politeness tests and benchmarks: a TestServer on a loopback address of
// its own (127.0.0.2 ... stand for other hosts) serving the pages it is given and a robots.txt
// (none, a 404, unless set), and recording every request it gets: path, User-Agent, when it
// came, and how many were in hand at once.
class RecordingHost {
public:
    using Clock = std::chrono::steady_clock;
    struct Request {
        std::string path;  // with the query
        std::string userAgent;
        Clock::time_point at;
    };

    explicit RecordingHost(const QString &address = QStringLiteral("127.0.0.1"));

    // Set before start().
    void setRobots(int status, const std::string &body);
    void setPage(const std::string &path, const std::string &body);  // body inside <body>
    void setLatencyMs(int ms);  // each page answers that much later
    void start();

    QString url(const QString &path) const { return m_server.url(path); }
    std::vector<Request> requests() const;
    QStringList paths() const;  // of every request, in the order they came
    int maxInFlight() const;
    // The least time between two requests it saw, in milliseconds (1e9 with fewer than two).
    double leastGapMs() const;

private:
    TestServer m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
    int m_robotsStatus = 404;
    std::string m_robots;
    int m_latencyMs = 0;
    std::vector<Request> m_requests;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
};
