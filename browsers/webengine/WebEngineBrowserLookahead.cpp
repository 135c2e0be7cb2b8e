// The WebEngine browser's lookahead: pages loading the hinted addresses in the background, taken
// by the visits they were loaded for, and the pages kept for later loads ahead.
#include "WebEngineBrowser.h"

#include "BackgroundLoad.h"
#include "LoadOutcome.h"
#include "NavigationKind.h"
#include "RequestPacer.h"
#include "SilentPage.h"

#include <algorithm>

using LoadOutcome::addressText;

QStringList WebEngineBrowser::backgroundAddresses() const
{
    QStringList addresses;
    for (const auto &load : m_background)
        addresses.append(addressText(load->target()));
    return addresses;
}

void WebEngineBrowser::hintUpcoming(const QStringList &urls)
{
    m_hints = urls;
    const int room = lookahead();
    // One page per document: a visit to another fragment of a document loaded ahead, or of the
    // one being visited, is a jump within the page, not a load.
    const auto documentOf = [](const QUrl &url) { return url.adjusted(QUrl::RemoveFragment); };
    QList<QUrl> wanted;
    QList<QUrl> documents{documentOf(m_shown.loading() ? m_shown.load().url : m_page->url())};
    for (const QString &url : urls) {
        if (wanted.size() >= room)
            break;
        const QUrl target = navigationTarget(url);
        if (classifyNavigation(target, QUrl(), false) != NavigationKind::Load || documents.contains(documentOf(target)))
            continue;
        wanted.append(target);
        documents.append(documentOf(target));
    }
    // Pages no longer wanted go (a page loaded ahead in vain serves a later load ahead once its
    // load has been cut short); the wanted ones come in hint order, as far as pages allow: the
    // rest are started by a later hint.
    std::vector<std::unique_ptr<BackgroundLoad>> kept;
    for (const QUrl &target : wanted) {
        auto it = std::find_if(m_background.begin(), m_background.end(),
                               [&](const auto &load) { return load->target() == target; });
        if (it != m_background.end()) {
            kept.push_back(std::move(*it));
            m_background.erase(it);
        } else {
            kept.push_back(nullptr);
        }
    }
    for (auto &load : m_background)
        retirePage(load->release());
    m_background.clear();
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (!kept[size_t(i)]) {
            SilentPage *page = sparePage(wanted[i]);
            if (!page)
                continue;
            // An answer fetched already sends no request: it needs no turn.
            const std::optional<FetchedAnswer> answer = answerFor(wanted[i]);
            if (!answer && !m_pacer->claim(page, wanted[i])) {  // not yet: robots.txt or the host's pace
                m_sparePages.push_back(page);
                continue;
            }
            kept[size_t(i)] = std::make_unique<BackgroundLoad>(page, wanted[i], answer);
            ++m_timings.aheadStarted;
        }
        m_background.push_back(std::move(kept[size_t(i)]));
    }
}

bool WebEngineBrowser::takeBackground(const QUrl &target)
{
    auto it = std::find_if(m_background.begin(), m_background.end(),
                           [&](const auto &load) { return load->target() == target; });
    if (it == m_background.end())
        return false;
    std::unique_ptr<BackgroundLoad> load = std::move(*it);
    m_background.erase(it);
    if (load->state() == BackgroundLoad::State::Unusable) {
        retirePage(load->release());
        return false;
    }

    // The visit's load, timed from here. The page shown stays until the page loaded ahead has a
    // document, as it would stay until a fresh load's document came; whatever it was loading
    // itself is stopped, as a fresh load would stop it.
    ++m_timings.aheadTaken;
    if (load->state() == BackgroundLoad::State::Ended)
        ++m_timings.aheadTakenDone;
    if (m_page->isLoading())
        m_page->triggerAction(QWebEnginePage::Stop);
    m_shown.navigate(target, ShownPage::Request::Ahead);
    beginLoad();
    m_pending = std::move(load);
    connect(m_pending.get(), &BackgroundLoad::progressed, this, &WebEngineBrowser::onPendingProgress);
    emit readyStateChanged();
    // What has come already is dealt with on the next turn of the event loop, as with a load
    // that ends at once; the rest as it comes.
    if (m_pending->state() != BackgroundLoad::State::Loading || m_pending->committed()) {
        const quint64 delivery = m_delivery;
        QTimer::singleShot(0, this, [this, delivery] {
            if (delivery == m_delivery)
                onPendingProgress();
        });
    }
    return true;
}

void WebEngineBrowser::onPendingProgress()
{
    if (!m_pending)
        return;
    switch (m_pending->state()) {
    case BackgroundLoad::State::Loading:
        // Its document has come: it is shown, and its load goes on as the shown page's.
        if (m_pending->committed())
            showPending();
        return;
    case BackgroundLoad::State::Ended: {
        const QString completedUrl = m_pending->completedUrl();
        QString reason = m_pending->unreadableReason();
        const int errorStatus = m_pending->errorStatus();
        const bool rendererGone = m_pending->rendererGone();
        if (reason.isEmpty() && rendererGone)
            reason = LoadOutcome::rendererEnded();
        showPending(rendererGone);
        endLoad(ShownPage::Report{completedUrl, reason, errorStatus});
        return;
    }
    case BackgroundLoad::State::Download: {
        // As a fresh load of a download: offered, then over without a document, the page shown
        // as it was.
        dropPending();
        bool cancel = false;
        emit FileDownload(&cancel);
        endLoad(std::nullopt);
        return;
    }
    case BackgroundLoad::State::Unusable: {
        // The shown page loads the address afresh, as if nothing had been loaded ahead.
        const QUrl target = m_pending->target();
        dropPending();
        m_shown.aheadUnusable();
        loadPaced(target);
        return;
    }
    }
}

// The page loaded ahead for the visit under way becomes the page shown. The page it replaces
// serves a later background load: a renderer it lost or had killed starts afresh then, and one
// stuck in a script was found and killed by the Navigate that took the page loaded ahead.
void WebEngineBrowser::showPending(bool rendererGone)
{
    SilentPage *replaced = m_page;
    const QUrl loadUrl = m_pending->loadUrl();
    showPage(m_pending->release());
    m_pending.reset();
    m_shown.aheadShown(loadUrl, rendererGone);
    retirePage(replaced);
}

void WebEngineBrowser::dropPending()
{
    if (!m_pending)
        return;
    retirePage(m_pending->release());
    m_pending.reset();
}

void WebEngineBrowser::showPage(SilentPage *page)
{
    page->setSilent(m_page->isSilent());
    unfollow(m_page);
    m_page = page;
    follow(m_page);
    emit shownPageChanged(m_page);
}

// A page let go, or a new one while fewer than K + 1 exist; none if neither is ready. A page
// whose last load has not yet been reported ended is left to settle: Qt reports neither the
// start nor the end of a load begun in a page still loading. Nor is a page that holds target's
// document taken: loading target there would be a jump within the page, which Chromium reports
// as no load at all, so nothing would end the visit's wait but the page timeout.
SilentPage *WebEngineBrowser::sparePage(const QUrl &target)
{
    const QUrl document = target.adjusted(QUrl::RemoveFragment);
    const auto settled = std::find_if(m_sparePages.rbegin(), m_sparePages.rend(), [&](const SilentPage *page) {
        return !page->isLoading() && page->url().adjusted(QUrl::RemoveFragment) != document;
    });
    if (settled == m_sparePages.rend())
        return m_pagesMade < lookahead() + 2 ? makePage() : nullptr;
    SilentPage *page = *settled;
    m_sparePages.erase(std::next(settled).base());
    return page;
}

// Pages are never freed while the browser lives: Chromium may ask about a download of a page
// long after it was let go, and that request names its page (a page gone by then crashes Qt's
// answer). No more than K + 1 pages are made (the page shown, the K - 1 loading ahead and the
// one a visit has taken): a load ahead that finds none ready is started by a later hint.
void WebEngineBrowser::retirePage(SilentPage *page)
{
    if (!page)
        return;
    page->disconnect(this);
    page->triggerAction(QWebEnginePage::Stop);
    m_sparePages.push_back(page);
}
