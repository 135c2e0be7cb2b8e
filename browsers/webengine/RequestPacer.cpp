/*
 * Gives page loads their host's turn and takes it back when they end. A load first asks Politeness
 * for a slot: with one, hold() files it under the page and a fresh serial; without one, load()
 * queues the request and claim() just refuses. Chromium's loading reports, or a timer when no
 * start is reported, drop the entry and with it the slot. When Politeness signals mayTryAgain, the
 * queue is retried before the signal is passed on.
 */
#include "RequestPacer.h"

#include "NetworkRobotsFetcher.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <algorithm>

namespace {

// A load Chromium has not reported started by then never will: its turn is given back.
constexpr int kStartGraceMs = 10000;

} // namespace

RequestPacer::RequestPacer(QWebEngineProfile *profile, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent),
      m_profile(profile),
      m_engineUserAgent(profile->httpUserAgent().toUtf8()),
      m_politeness(std::make_unique<NetworkRobotsFetcher>([this] { return m_politeness.userAgent(m_engineUserAgent); }))
{
    profile->setUrlRequestInterceptor(this);
    profile->setHttpUserAgent(QString::fromUtf8(m_politeness.userAgent(m_engineUserAgent)));
    // The loads visits wait for go first, then those ahead.
    connect(&m_politeness, &Politeness::mayTryAgain, this, [this] {
        startWaiting();
        emit mayTryAgain();
    });
}

RequestPacer::~RequestPacer()
{
    // The handlers use members that are gone before the QObject base would cut these connections.
    // The raw pointers are live here, since a page's destroyed signal takes it off the list.
    for (QWebEnginePage *page : std::as_const(m_followed))
        page->disconnect(this);
    if (m_profile)
        m_profile->setUrlRequestInterceptor(nullptr);
}

void RequestPacer::setSettings(const PolitenessSettings &settings)
{
    // The agent is rebuilt from Chromium's own string, not the profile's current one, so repeated
    // changes don't pile up.
    m_politeness.setSettings(settings);
    if (m_profile)
        m_profile->setHttpUserAgent(QString::fromUtf8(m_politeness.userAgent(m_engineUserAgent)));
}

bool RequestPacer::load(QWebEnginePage *page, const QUrl &url, std::function<void()> issued)
{
    cancel(page);
    std::unique_ptr<PaceSlot> slot = m_politeness.tryAcquire(url);
    if (!slot) {
        m_waiting.push_back({page, url, std::move(issued)});
        return false;
    }
    hold(page, std::move(slot));
    page->load(url);
    if (issued)
        issued();
    return true;
}

void RequestPacer::cancel(QWebEnginePage *page)
{
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [page](const Waiting &w) { return !w.page || w.page == page; }),
                    m_waiting.end());
}

bool RequestPacer::claim(QWebEnginePage *page, const QUrl &url)
{
    if (m_politeness.robotsVerdict(url) != RobotsVerdict::Allowed)
        return false;
    std::unique_ptr<PaceSlot> slot = m_politeness.tryAcquire(url);
    // A refusal queues nothing, unlike in load(): the caller has to ask again.
    if (!slot)
        return false;
    hold(page, std::move(slot));
    return true;
}

void RequestPacer::startWaiting()
{
    for (size_t i = 0; i < m_waiting.size();) {
        if (!m_waiting[i].page) {
            m_waiting.erase(m_waiting.begin() + qsizetype(i));
            continue;
        }
        std::unique_ptr<PaceSlot> slot = m_politeness.tryAcquire(m_waiting[i].url);
        if (!slot) {
            ++i;
            continue;
        }
        // Taken out of the list before issued() runs, since that may call load() or cancel() and
        // shift the elements.
        const Waiting turn = std::move(m_waiting[i]);
        m_waiting.erase(m_waiting.begin() + qsizetype(i));
        hold(turn.page, std::move(slot));
        turn.page->load(turn.url);
        if (turn.issued)
            turn.issued();  // may have changed the waiting list: look again from the start
        i = 0;
    }
}

// The page's load holds its host's place from here until Chromium reports it ended. The end of
// a load the page had before (reported late, after this one was asked for) is not this one's.
void RequestPacer::hold(QWebEnginePage *page, std::unique_ptr<PaceSlot> slot)
{
    releaseHeld(page);
    const quint64 serial = ++m_serial;
    m_held.push_back({page, std::move(slot), serial, false});
    if (!m_followed.contains(page)) {
        m_followed.append(page);
        connect(page, &QWebEnginePage::loadingChanged, this,
                [this, page](const QWebEngineLoadingInfo &info) { onLoadingChanged(page, info); });
        connect(page, &QObject::destroyed, this, [this, page] { m_followed.removeOne(page); });
    }
    // The serial ties the timer to one load. If a page holds serial 1 and loads again within the
    // grace, its entry becomes serial 2; the first timer finds no serial 1 and leaves the newer
    // entry alone.
    QTimer::singleShot(kStartGraceMs, this, [this, guard = QPointer<QWebEnginePage>(page), serial] {
        const auto it = std::find_if(m_held.begin(), m_held.end(), [&](const Held &h) { return h.serial == serial; });
        if (it != m_held.end() && !it->started)
            releaseHeld(guard, serial);
    });
}

void RequestPacer::onLoadingChanged(QWebEnginePage *page, const QWebEngineLoadingInfo &info)
{
    const auto it = std::find_if(m_held.begin(), m_held.end(), [page](const Held &h) { return h.page == page; });
    if (it == m_held.end())
        return;
    // An end that comes while started is still false is passed over: this is how an earlier load's
    // late end is told apart.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        it->started = true;
    else if (it->started)
        releaseHeld(page, it->serial);
}

// serial 0: whatever the page holds.
void RequestPacer::releaseHeld(QWebEnginePage *page, quint64 serial)
{
    // Erasing an entry destroys its slot. Entries whose page is gone go too, whichever page was
    // asked for.
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                                [&](const Held &h) {
                                    return !h.page || (h.page == page && (serial == 0 || h.serial == serial));
                                }),
                 m_held.end());
}

void RequestPacer::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // With crawlOnly off and pacing on, favicons are blocked while fonts and media still pass.
    const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
    if (RequestFilter::blocks(m_filterRules, type)
        || (type == QWebEngineUrlRequestInfo::ResourceTypeFavicon && m_politeness.settings().paced()))
        info.block(true);
}
