#pragma once

#include "PageFetch.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

// Politeness's verdict on an address as this browser writes it: robots.txt rules are matched
// against the path and query the request sends, not QUrl's spelling of them.
RobotsVerdict robotsVerdictFor(Politeness &politeness, const WebUrl &url);

// The pages requested ahead because the engine said it will visit them next. At most `limit`
// requests are in flight at once, the browser's own load counted among them (so no host ever
// sees more than `limit` from this browser); hints wait their turn in visit order, and each
// waits for politeness too: one that robots.txt refuses is never requested, one whose host must
// wait lets later hints for other hosts go first. A fetched page waits, body and all, until it
// is taken or no longer hinted, so memory holds at most `limit` of them.
class Lookahead : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<PageFetch>(const WebUrl &)>;
    Lookahead(Factory factory, int limit, Politeness &politeness, QObject *parent = nullptr);

    int limit() const { return m_limit; }
    // Replaces the hints: requests for addresses no longer among them are dropped.
    void setHints(const std::vector<WebUrl> &urls);
    // The request for url, started, finished or not yet started (then null): it leaves the hints.
    std::unique_ptr<PageFetch> take(const WebUrl &url);
    // Whether the browser's own load is in flight: it takes one of the slots.
    void setForegroundRunning(bool running);

    std::vector<WebUrl> hinted() const;
    // The answer fetched ahead for url once it has come (it stays hinted); nullptr otherwise.
    const FetchedPage *fetched(const WebUrl &url) const;
    int running() const;  // hinted requests in flight
    int started() const { return m_started; }  // requests made ahead so far
    // Starts the hints that may start now (again when politeness lets a host take more).
    void pump();

signals:
    // A request made ahead has ended.
    void fetchDone();

private:
    struct Hint {
        WebUrl url;
        QUrl site;  // the address as politeness takes it
        std::unique_ptr<PageFetch> fetch;
        bool refused = false;  // by robots.txt: never requested ahead
    };
    Factory m_factory;
    int m_limit;
    Politeness &m_politeness;
    bool m_foreground = false;
    int m_started = 0;
    std::vector<Hint> m_hints;
};
