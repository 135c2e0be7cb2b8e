#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

// What fetching a robots.txt brought, as RFC 9309 sorts it.
struct RobotsAnswer {
    enum class Kind {
        Found,        // a 2xx answer: body holds (at least the start of) the file
        Unavailable,  // a 4xx answer, or too many redirects: there are no rules
        Unreachable,  // a 5xx answer or no answer at all: the site counts as closed for now
    };
    Kind kind = Kind::Unreachable;
    QByteArray body;
    QString reason;  // Unreachable: why, as a user reads it

    // The answer an HTTP status (0: none came, error says why) stands for.
    static RobotsAnswer fromStatus(int status, QByteArray body, const QString &error = QString());
};

// Fetches robots.txt files for Politeness, each browser over its own network code.
class RobotsFetcher {
public:
    static constexpr int kMaxRedirects = 5;
    static constexpr int kTimeoutMs = 30000;

    virtual ~RobotsFetcher() = default;
    // Requests robotsUrl, following up to kMaxRedirects redirects, with the browser's User-Agent,
    // reading at most RobotsRules::kMaxBytes of the body. arrived(address) is called as the
    // answer to each request (each hop) begins to come, done once at the end; both from the
    // event loop, never once the fetcher is gone.
    virtual void fetch(const QUrl &robotsUrl, std::function<void(const QUrl &)> arrived,
                       std::function<void(const RobotsAnswer &)> done) = 0;
};
