/*
 * Keeps a short ordered list of addresses to be visited and requests them ahead as far as the
 * limit, robots rules and host pacing allow. setHints() rebuilds the list but carries over
 * requests already made, pump() starts what may start, and take() hands a request to the caller. A
 * hint that could not start keeps its place, and each later pump() tries it again unless robots
 * rules refused it.
 */
#include "Lookahead.h"

#include <algorithm>

RobotsVerdict robotsVerdictFor(Politeness &politeness, const WebUrl &url)
{
    if (!politeness.settings().obeyRobots)
        return RobotsVerdict::Allowed;
    return politeness.robotsVerdict(url.toQUrl(), QByteArray::fromStdString(url.pathAndQuery()), url.toString());
}

// A limit below 1 becomes 1; a hint is then requested only while no foreground load runs.
Lookahead::Lookahead(Factory factory, int limit, Politeness &politeness, QObject *parent)
    : QObject(parent), m_factory(std::move(factory)), m_limit(std::max(1, limit)), m_politeness(politeness)
{
}

void Lookahead::setHints(const std::vector<WebUrl> &urls)
{
    // A walk hints again what it hinted before, give or take the page it visits: the hints
    // kept are looked for where they were first, so this costs a comparison per hint.
    std::vector<Hint> next;
    next.reserve(std::min(urls.size(), size_t(m_limit)));
    // With A B C kept and B C D hinted, B is found by search and moves the cursor to 2, C matches
    // there at once, and D, found nowhere, becomes a new hint.
    size_t cursor = 0;
    for (const WebUrl &url : urls) {
        if (int(next.size()) >= m_limit)
            break;
        // Hints differ mostly in their paths: those are compared first.
        const auto same = [&](const Hint &h) { return h.url.path() == url.path() && h.url == url; };
        // A repeated address takes one place only, or it would be requested twice.
        if (std::any_of(next.begin(), next.end(), same))
            continue;
        auto kept = cursor < m_hints.size() && same(m_hints[cursor]) ? m_hints.begin() + qsizetype(cursor)
                                                                      : std::find_if(m_hints.begin(), m_hints.end(), same);
        if (kept != m_hints.end() && kept->url.isValid()) {
            cursor = size_t(kept - m_hints.begin()) + 1;
            next.push_back(std::move(*kept));
            kept->url = WebUrl();  // moved: never matched again
        } else {
            next.push_back({url, url.toQUrl(), nullptr});
        }
    }
    m_hints.swap(next);  // what is left in `next` is dropped with it, requests aborted
    pump();
}

// Null both for an address not hinted and for a hint not yet started: either way the caller has to
// make the request itself.
std::unique_ptr<PageFetch> Lookahead::take(const WebUrl &url)
{
    auto it = std::find_if(m_hints.begin(), m_hints.end(), [&](const Hint &h) { return h.url == url; });
    if (it == m_hints.end())
        return nullptr;
    std::unique_ptr<PageFetch> fetch = std::move(it->fetch);
    m_hints.erase(it);
    // The request belongs to the caller now, so its end must not be announced as that of one made
    // ahead.
    if (fetch)
        fetch->disconnect(this);
    return fetch;
}

void Lookahead::setForegroundRunning(bool running)
{
    m_foreground = running;
    pump();
}

std::vector<WebUrl> Lookahead::hinted() const
{
    std::vector<WebUrl> urls;
    for (const Hint &h : m_hints)
        urls.push_back(h.url);
    return urls;
}

const FetchedPage *Lookahead::fetched(const WebUrl &url) const
{
    auto it = std::find_if(m_hints.begin(), m_hints.end(), [&](const Hint &h) { return h.url == url; });
    return it != m_hints.end() && it->fetch && it->fetch->isDone() ? &it->fetch->result() : nullptr;
}

int Lookahead::running() const
{
    return int(std::count_if(m_hints.begin(), m_hints.end(), [](const Hint &h) { return h.fetch && h.fetch->isRunning(); }));
}

void Lookahead::pump()
{
    // With a limit of 4, a foreground load and two hinted requests running, one more may start.
    int inFlight = running() + (m_foreground ? 1 : 0);
    for (Hint &h : m_hints) {
        if (inFlight >= m_limit)
            return;
        if (h.fetch || h.refused)
            continue;
        const RobotsVerdict verdict = robotsVerdictFor(m_politeness, h.url);
        // Only a refusal is remembered; another verdict short of Allowed is asked for again at the
        // next pump().
        h.refused = verdict == RobotsVerdict::Refused;
        if (verdict != RobotsVerdict::Allowed)
            continue;
        std::unique_ptr<PaceSlot> slot = m_politeness.tryAcquire(h.site);
        if (!slot)
            continue;
        h.fetch = m_factory(h.url);
        h.fetch->pace(std::move(slot), &m_politeness);
        // Queued, so the next requests start from the event loop and not from inside the ending
        // request's signal.
        connect(h.fetch.get(), &PageFetch::done, this, &Lookahead::pump, Qt::QueuedConnection);
        connect(h.fetch.get(), &PageFetch::done, this, &Lookahead::fetchDone);
        h.fetch->start();
        ++inFlight;
        ++m_started;
    }
}
