#pragma once

#include "PolitenessSettings.h"
#include "RobotsFetcher.h"
#include "RobotsRules.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Politeness;

// Leave to send one request to a host; given back when destroyed (the request ended or was
// dropped). An address that is not on the web needs no leave: its slot is held for nothing.
class PaceSlot {
public:
    ~PaceSlot();
    PaceSlot(const PaceSlot &) = delete;
    PaceSlot &operator=(const PaceSlot &) = delete;

private:
    friend class Politeness;
    PaceSlot(Politeness *owner, const QString &host, quint64 id) : m_owner(owner), m_host(host), m_id(id) {}
    QPointer<Politeness> m_owner;
    QString m_host;
    quint64 m_id = 0;
};

// One browser's manners towards the sites it crawls (see PolitenessSettings): robots.txt fetched
// once per site (scheme, host and port) and kept for the browser's life, and each host's pace.
//
// Pace: a request to a host may start once the host's delay (the larger of the settings' delay
// and, with robots.txt obeyed, its Crawl-delay) has passed since the last request there had
// certainly arrived, and while fewer than perHost are in flight there. A request has certainly
// arrived once its answer begins to come back (requestArrived), or, if the browser cannot tell,
// once it has ended; until then no other request to the host is let go. Counted from that
// moment, not from when leave was given, the delay holds at the server whatever happens on
// the way. With robots.txt obeyed, nothing is sent to a site before its robots.txt has come.
// A robots.txt that cannot be had (no answer, a 5xx) closes its site for kUnreachableRetryMs,
// then it is asked again; a 4xx opens it.
//
// Off (the default settings), every verdict is Allowed and every request may go at once.
class Politeness : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxCrawlDelayMs = 60000;
    static constexpr int kUnreachableRetryMs = 5 * 60 * 1000;
    using Clock = std::function<qint64()>;  // monotonic milliseconds

    explicit Politeness(std::unique_ptr<RobotsFetcher> fetcher, QObject *parent = nullptr);
    ~Politeness() override;

    // A change of the User-Agent or of obeying robots.txt forgets the robots.txt files read.
    void setSettings(const PolitenessSettings &settings);
    const PolitenessSettings &settings() const { return m_settings; }
    QByteArray userAgent(const QByteArray &engineText) const { return ProductName::userAgent(m_settings, engineText); }

    // Asking about an address of a site whose robots.txt has not been read starts reading it.
    // Each Refused is also told with refused().
    RobotsVerdict robotsVerdict(const QUrl &url);
    // The same for a browser that writes addresses its own way (QUrl re-encodes some): url
    // names the site (scheme, host, port); pathAndQuery is what the request sends ("/a?b"),
    // which the rules are matched against; text is the address as the browser writes it.
    RobotsVerdict robotsVerdict(const QUrl &url, const QByteArray &pathAndQuery, const QString &text);
    // Leave to request url now, or null (mayTryAgain() tells when to ask again).
    std::unique_ptr<PaceSlot> tryAcquire(const QUrl &url);
    // A request to url has arrived: its answer begins to come back now. A page load's own
    // request (not a part of a page, not a redirect) also confirms the leave given for it.
    enum class Arrival { Page, Other };
    void requestArrived(const QUrl &url, Arrival kind = Arrival::Page);

    // The site of an address as robots.txt rules it: "scheme://host[:port]".
    static QString siteOf(const QUrl &url);
    static bool isWeb(const QUrl &url);
    int delayMsFor(const QUrl &url) const;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setUnreachableRetryMs(int ms) { m_unreachableRetryMs = ms; }

signals:
    // A robots.txt has been read (or given up): Pending verdicts may have changed.
    void robotsSettled();
    void refused(const QString &url, const QString &robotsUrl, const QString &reason);
    // A host may take a request now that did not before.
    void mayTryAgain();

private:
    friend class PaceSlot;
    struct Host {
        qint64 lastSentMs = -1;  // when the last request certainly arrived; -1: none yet
        int inFlight = 0;
        int crawlDelayMs = 0;
        struct Unconfirmed {
            quint64 id;
            QString address;
        };
        std::vector<Unconfirmed> unconfirmed;  // leave given, the request not yet seen going out
    };
    struct Site {
        enum class State { Fetching, Known, Unreachable } state = State::Fetching;
        RobotsRules rules;
        QString reason;
        qint64 retryAtMs = 0;
        std::unique_ptr<PaceSlot> slot;  // the robots.txt request's place in the host's pace
    };

    qint64 now() const { return m_clock(); }
    Host &hostOf(const QUrl &url) { return m_hosts[url.host().toLower()]; }
    int delayMs(const Host &host) const;
    // The site's entry once its robots.txt is known; null while it is read (reading it if need be).
    Site *knownSite(const QUrl &url);
    void fetchRobots(const QString &site);
    void settle(const QString &site, const RobotsAnswer &answer);
    std::unique_ptr<PaceSlot> grant(Host &host, const QString &hostName, const QUrl &url, bool paced);
    void release(const QString &host, quint64 id);
    void wakeAt(qint64 atMs);

    PolitenessSettings m_settings;
    QByteArrayList m_robotsTokens;
    Clock m_clock;
    int m_unreachableRetryMs = kUnreachableRetryMs;
    QHash<QString, Host> m_hosts;
    std::map<QString, Site> m_sites;
    quint64 m_nextId = 0;
    bool m_waiting = false;  // a request was refused leave: mayTryAgain is owed
    QTimer m_wakeTimer;
    qint64 m_wakeAtMs = 0;
    bool m_closing = false;
    std::unique_ptr<RobotsFetcher> m_fetcher;
};
