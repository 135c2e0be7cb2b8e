/*
 * Decides whether an address may be fetched, and when. With robots.txt obeyed, the first question
 * about a site starts the fetch of that file, and its answer sets the site's rules and may slow
 * its host. Leave to send is a slot that counts against the host until it is destroyed; arrivals
 * and releases move the moment from which the next delay is counted. A caller turned away leaves
 * m_waiting set, and one timer, kept at the earliest time asked for, emits mayTryAgain. Rules are
 * kept per site but pace per host, so the http and https sites of one host share a pace.
 */
#include "Politeness.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

qint64 monotonicMs()
{
    // One clock for the whole process, started at the first reading: times are never negative,
    // which leaves -1 free to mean "none yet" in lastSentMs.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// The address as the network code reports it, for telling a page's own request.
QString requestKey(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

} // namespace

PaceSlot::~PaceSlot()
{
    // The QPointer is null once the owner is gone, so a slot may outlive it. An empty host marks a
    // slot for an address off the web, which was never counted.
    if (m_owner && !m_host.isEmpty())
        m_owner->release(m_host, m_id);
}

Politeness::Politeness(std::unique_ptr<RobotsFetcher> fetcher, QObject *parent)
    : QObject(parent), m_clock(monotonicMs), m_fetcher(std::move(fetcher))
{
    m_robotsTokens = ProductName::robotsTokens(m_settings);
    m_wakeTimer.setSingleShot(true);
    m_wakeTimer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire early
    connect(&m_wakeTimer, &QTimer::timeout, this, [this] {
        if (!m_waiting)
            return;
        // Cleared before the signal: a listener that asks again and is refused sets it anew, and
        // clearing it afterwards would lose that wake.
        m_waiting = false;
        emit mayTryAgain();
    });
}

Politeness::~Politeness()
{
    // Set first, because the slots destroyed with the sites below call release(), which must then
    // leave the hosts alone.
    m_closing = true;
    m_fetcher.reset();  // no answer comes after this
    m_sites.clear();
}

void Politeness::setSettings(const PolitenessSettings &settings)
{
    // A new delay or perHost alone keeps the rules already read, since neither changes what a
    // robots.txt means.
    const bool rulesChange = settings.obeyRobots != m_settings.obeyRobots || settings.userAgent != m_settings.userAgent;
    m_settings = settings;
    if (rulesChange) {
        m_robotsTokens = ProductName::robotsTokens(m_settings);
        for (auto it = m_sites.begin(); it != m_sites.end();) {
            if (it->second.state == Site::State::Fetching)
                ++it;  // its answer is read with the new names
            else
                it = m_sites.erase(it);
        }
        // These delays came from the rules just forgotten; settle() sets them again as each file
        // is read anew.
        for (Host &host : m_hosts)
            host.crawlDelayMs = 0;
    }
    // Looser settings may free a request refused earlier, so a wake is owed whatever was noted
    // before.
    m_waiting = true;
    wakeAt(now());
}

bool Politeness::isWeb(const QUrl &url)
{
    const QString scheme = url.scheme();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString Politeness::siteOf(const QUrl &url)
{
    QUrl site;
    site.setScheme(url.scheme());
    site.setHost(url.host());
    const int defaultPort = url.scheme() == u"https" ? 443 : 80;
    if (url.port() >= 0 && url.port() != defaultPort)
        site.setPort(url.port());
    return site.toString(QUrl::FullyEncoded);
}

int Politeness::delayMs(const Host &host) const
{
    // With 500 in the settings and a Crawl-delay of 2000, the result is 2000 while robots.txt is
    // obeyed and 500 otherwise.
    return std::max(m_settings.delayMs, m_settings.obeyRobots ? host.crawlDelayMs : 0);
}

int Politeness::delayMsFor(const QUrl &url) const
{
    const auto it = m_hosts.constFind(url.host().toLower());
    return it == m_hosts.constEnd() ? m_settings.delayMs : delayMs(*it);
}

Politeness::Site *Politeness::knownSite(const QUrl &url)
{
    const QString site = siteOf(url);
    auto it = m_sites.find(site);
    if (it == m_sites.end() || (it->second.state == Site::State::Unreachable && now() >= it->second.retryAtMs)) {
        // Null is returned even if the fetch settles within this call; the next call finds the
        // answer.
        fetchRobots(site);
        return nullptr;
    }
    // An Unreachable site whose retry time has not come is returned too, so callers must look at
    // its state.
    return it->second.state == Site::State::Fetching ? nullptr : &it->second;
}

RobotsVerdict Politeness::robotsVerdict(const QUrl &url)
{
    if (!m_settings.obeyRobots || !isWeb(url))
        return RobotsVerdict::Allowed;
    return robotsVerdict(url, RobotsRules::pathOf(url), url.toString(QUrl::FullyEncoded));
}

RobotsVerdict Politeness::robotsVerdict(const QUrl &url, const QByteArray &pathAndQuery, const QString &text)
{
    if (!m_settings.obeyRobots || !isWeb(url))
        return RobotsVerdict::Allowed;
    const QByteArray path = pathAndQuery.isEmpty() ? QByteArrayLiteral("/") : pathAndQuery;
    // The file itself is exempt: its own verdict would otherwise wait for its own fetch.
    if (RobotsRules::canonical(path) == "/robots.txt")
        return RobotsVerdict::Allowed;
    const Site *site = knownSite(url);
    if (!site) {
        m_waiting = true;  // a request ahead waits for the verdict too: mayTryAgain will tell
        return RobotsVerdict::Pending;
    }
    if (site->state == Site::State::Known && site->rules.allows(path))
        return RobotsVerdict::Allowed;
    const QString reason = site->state == Site::State::Known
                               ? QStringLiteral("disallowed by its robots.txt")
                               : QStringLiteral("its robots.txt could not be read (%1), so the site counts as closed "
                                                "for now")
                                     .arg(site->reason);
    emit refused(text, siteOf(url) + QStringLiteral("/robots.txt"), reason);
    return RobotsVerdict::Refused;
}

void Politeness::fetchRobots(const QString &siteName)
{
    Site &site = m_sites[siteName];
    // Resets an Unreachable entry to Fetching, so questions asked meanwhile find a fetch under way
    // and start no second one.
    site = Site();
    const QUrl robotsUrl(siteName + QStringLiteral("/robots.txt"));
    // Its request is one to the host like any other: later ones keep their distance from it.
    Host &host = hostOf(robotsUrl);
    // Granted directly, since tryAcquire would wait for this very file. Neither the delay nor
    // perHost holds it back, but it counts towards both for later requests.
    site.slot = grant(host, robotsUrl.host().toLower(), robotsUrl, true);
    if (!m_fetcher) {
        settle(siteName, RobotsAnswer::fromStatus(0, {}, QStringLiteral("this browser cannot fetch it")));
        return;
    }
    m_fetcher->fetch(
        robotsUrl,
        [this, first = true](const QUrl &address) mutable {
            // Only the first address reported confirms the slot; later ones, such as redirects,
            // just move the host's last request time.
            requestArrived(address, first ? Arrival::Page : Arrival::Other);
            first = false;
        },
        [this, siteName](const RobotsAnswer &answer) { settle(siteName, answer); });
}

void Politeness::settle(const QString &siteName, const RobotsAnswer &answer)
{
    const auto it = m_sites.find(siteName);
    if (it == m_sites.end() || m_closing)
        return;
    Site &site = it->second;
    // Held until the new Crawl-delay is stored, because release() works out the next wake from it.
    std::unique_ptr<PaceSlot> slot = std::move(site.slot);
    switch (answer.kind) {
    case RobotsAnswer::Kind::Found: {
        site.state = Site::State::Known;
        site.rules = RobotsRules::parse(answer.body, m_robotsTokens);
        if (const std::optional<double> seconds = site.rules.crawlDelay()) {
            Host &host = hostOf(QUrl(siteName));
            // The cap is applied while the value is still a double, so a huge one cannot overflow
            // the int: 0.5 gives 500, 120 gives 60000.
            const int ms = int(std::min<double>(*seconds * 1000.0, kMaxCrawlDelayMs));
            // Several sites can share this host, and the slowest one's delay holds for all of
            // them.
            host.crawlDelayMs = std::max(host.crawlDelayMs, ms);
        }
        break;
    }
    case RobotsAnswer::Kind::Unavailable:
        site.state = Site::State::Known;
        site.rules = RobotsRules::allowAll();
        break;
    case RobotsAnswer::Kind::Unreachable:
        site.state = Site::State::Unreachable;
        site.reason = answer.reason;
        site.retryAtMs = now() + m_unreachableRetryMs;
        break;
    }
    slot.reset();  // gives the host's place back: pages may follow
    emit robotsSettled();
}

std::unique_ptr<PaceSlot> Politeness::tryAcquire(const QUrl &url)
{
    if (!isWeb(url))
        return std::unique_ptr<PaceSlot>(new PaceSlot(this, QString(), 0));
    // The site's robots.txt is its first request, and its Crawl-delay rules the rest.
    if (m_settings.obeyRobots && !knownSite(url)) {
        // This call only paces: a site that is known but closed passes here, and refusing its
        // pages is left to robotsVerdict.
        m_waiting = true;
        return nullptr;
    }
    const QString hostName = url.host().toLower();
    Host &host = m_hosts[hostName];
    const int delay = delayMs(host);
    const bool full = m_settings.perHost > 0 && host.inFlight >= m_settings.perHost;
    // An unconfirmed request blocks the host only when there is a delay to keep; a perHost of 0
    // sets no limit.
    if ((delay > 0 && !host.unconfirmed.empty()) || full) {
        m_waiting = true;  // woken when a request goes out or ends
        return nullptr;
    }
    // On a millisecond clock two readings "delay" apart may be up to a millisecond less apart.
    if (delay > 0 && host.lastSentMs >= 0 && now() - host.lastSentMs <= delay) {
        m_waiting = true;
        // Last sent at 1000 with a delay of 500: refused up to and including 1500, woken at 1501.
        wakeAt(host.lastSentMs + delay + 1);
        return nullptr;
    }
    return grant(host, hostName, url, delay > 0);
}

std::unique_ptr<PaceSlot> Politeness::grant(Host &host, const QString &hostName, const QUrl &url, bool paced)
{
    const quint64 id = ++m_nextId;
    ++host.inFlight;
    if (paced)
        host.unconfirmed.push_back({id, requestKey(url)});
    return std::unique_ptr<PaceSlot>(new PaceSlot(this, hostName, id));
}

void Politeness::requestArrived(const QUrl &url, Arrival kind)
{
    if (!isWeb(url) || m_closing)
        return;
    Host &host = hostOf(url);
    // Every arrival restarts the delay, parts of pages and redirects included, though only a Page
    // confirms a slot.
    host.lastSentMs = now();
    if (kind == Arrival::Page && !host.unconfirmed.empty()) {
        const QString key = requestKey(url);
        auto it = std::find_if(host.unconfirmed.begin(), host.unconfirmed.end(),
                               [&](const Host::Unconfirmed &u) { return u.address == key; });
        // A page's request that reads differently here than where it was asked for (a
        // redirect to the same host, an address written otherwise) is the oldest one's.
        host.unconfirmed.erase(it != host.unconfirmed.end() ? it : host.unconfirmed.begin());
    }
    if (m_waiting)
        wakeAt(host.lastSentMs + delayMs(host) + 1);
}

void Politeness::release(const QString &hostName, quint64 id)
{
    if (m_closing)
        return;
    const auto found = m_hosts.find(hostName);
    if (found == m_hosts.end())
        return;
    Host &host = *found;
    host.inFlight = std::max(0, host.inFlight - 1);
    const auto it = std::find_if(host.unconfirmed.begin(), host.unconfirmed.end(),
                                 [&](const Host::Unconfirmed &u) { return u.id == id; });
    // A request already confirmed is no longer listed, so its end frees a place without restarting
    // the delay.
    if (it != host.unconfirmed.end()) {
        // Its arrival was never told: the delay counts from its end.
        host.unconfirmed.erase(it);
        host.lastSentMs = now();
    }
    if (m_waiting)
        wakeAt(host.lastSentMs >= 0 ? host.lastSentMs + delayMs(host) + 1 : now());
}

// mayTryAgain at atMs (on the event loop, never from inside a caller's request).
void Politeness::wakeAt(qint64 atMs)
{
    const qint64 at = std::max(atMs, now());
    // An earlier wake stands: a caller still too early then is refused again and sets the later
    // time itself. With 1501 pending, 2000 changes nothing and 1200 restarts the timer.
    if (m_wakeTimer.isActive() && m_wakeAtMs <= at)
        return;
    m_wakeAtMs = at;
    // The cap of a day keeps the interval within an int.
    m_wakeTimer.start(int(std::min<qint64>(at - now(), 24 * 3600 * 1000)));
}
