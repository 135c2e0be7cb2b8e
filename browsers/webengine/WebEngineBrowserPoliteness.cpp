// The WebEngine browser's manners: its User-Agent, robots.txt and each host's pace, kept by a
// RequestPacer on its profile.
#include "WebEngineBrowser.h"

#include "NavigationKind.h"
#include "RequestPacer.h"
#include "SilentPage.h"

#include <memory>

void WebEngineBrowser::installPacer()
{
    m_pacer = new RequestPacer(m_profile, this);
    connect(&m_pacer->politeness(), &Politeness::robotsSettled, this, &Browser::robotsSettled);
    connect(&m_pacer->politeness(), &Politeness::refused, this, &Browser::refusedByRobots);
    // Pages that had to wait for their host's turn are asked for again.
    connect(m_pacer, &RequestPacer::mayTryAgain, this, [this] {
        if (!m_hints.isEmpty())
            hintUpcoming(m_hints);
    });
}

void WebEngineBrowser::loadPaced(const QUrl &target)
{
    if (m_shown.state() == ShownPage::State::Jump) {
        // A jump within the page asks the network for nothing: it needs no turn.
        m_startGraceTimer.start();
        m_page->load(target);
        return;
    }
    if (const std::optional<FetchedAnswer> answer = answerFor(target)) {
        m_startGraceTimer.start();
        m_page->setContent(answer->body, QString::fromLatin1(answer->contentType), target);
        return;
    }
    // Waiting for its turn is no part of the page's time: a load that waited gets its whole
    // timeout from when it goes out.
    auto waited = std::make_shared<bool>(false);
    const bool goneOut = m_pacer->load(m_page, target, [this, waited] {
        m_startGraceTimer.start();
        if (*waited && m_settings.pageTimeoutMs > 0)
            m_pageTimer.start(m_settings.pageTimeoutMs);
    });
    if (!goneOut) {
        *waited = true;
        m_pageTimer.stop();
    }
}

std::optional<FetchedAnswer> WebEngineBrowser::answerFor(const QUrl &target) const
{
    if (!m_answerSource)
        return std::nullopt;
    std::optional<FetchedAnswer> answer = m_answerSource(target);
    if (answer && !answer->fitsDataAddress())
        return std::nullopt;
    return answer;
}

void WebEngineBrowser::setPoliteness(const PolitenessSettings &settings)
{
    m_pacer->setSettings(settings);
}

RobotsVerdict WebEngineBrowser::robotsVerdict(const QString &url)
{
    return m_pacer->politeness().robotsVerdict(navigationTarget(url));
}
