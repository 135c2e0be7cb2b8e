#include "BackgroundLoad.h"

#include "LoadOutcome.h"
#include "SilentPage.h"

#include <QWebEngineLoadingInfo>

BackgroundLoad::BackgroundLoad(SilentPage *page, const QUrl &target, const std::optional<FetchedAnswer> &answer,
                               QObject *parent)
    : QObject(parent), m_page(page), m_target(target)
{
    connect(m_page, &QWebEnginePage::loadingChanged, this, &BackgroundLoad::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, &BackgroundLoad::onUrlChanged);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &BackgroundLoad::onRendererEnded);
    m_page->setNavigationFilter([this](const QUrl &url, QWebEnginePage::NavigationType, bool isMainFrame) {
        if (isMainFrame && m_state == State::Loading)
            m_addresses.append(url);
        return true;
    });
    m_page->setSilent(true);
    if (answer)
        m_page->setContent(answer->body, QString::fromLatin1(answer->contentType), m_target);
    else
        m_page->load(m_target);
}

BackgroundLoad::~BackgroundLoad()
{
    release();
}

SilentPage *BackgroundLoad::release()
{
    SilentPage *page = m_page;
    if (page) {
        page->disconnect(this);
        page->setNavigationFilter({});
    }
    m_page = nullptr;
    return page;
}

void BackgroundLoad::letGo()
{
    m_state = State::Unusable;
    emit progressed();
}

void BackgroundLoad::downloadRefused(const QUrl &address)
{
    // A page used before may still be asked about a download of its earlier load.
    if (m_state != State::Loading || !(address == m_target || m_addresses.contains(address)))
        return;
    m_state = State::Download;
    emit progressed();
}

void BackgroundLoad::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (m_state != State::Loading)
        return;  // what the page does after its first load is the shown page's business
    // A page used before may still report the end of the load this one cut short.
    if (!m_started && info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.url() != m_target)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_started = true;
        m_loadUrl = info.url();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Aborted: a download (its request may come later) or the page itself. A visit then
        // loads the address afresh, which sorts it out as it always does.
        m_state = State::Unusable;
        emit progressed();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (!m_committed) {
            // No document came (a download turns up this way, its request perhaps later): a
            // visit loads afresh rather than show an empty page.
            m_state = State::Unusable;
            emit progressed();
            return;
        }
        m_state = State::Ended;
        m_completedUrl = LoadOutcome::addressText(info.url());
        m_unreadableReason = LoadOutcome::unreadableReason(info);
        m_errorStatus = LoadOutcome::errorStatus(info);
        emit progressed();
        return;
    }
}

void BackgroundLoad::onUrlChanged(const QUrl &url)
{
    // Before this load has started, an address change is the late news of a load it cut short.
    if (m_state != State::Loading || url.isEmpty() || m_committed || !m_started)
        return;
    m_committed = true;
    emit progressed();
}

void BackgroundLoad::onRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status)
{
    if (!LoadOutcome::rendererLost(status))
        return;
    m_rendererGone = true;
    if (m_state != State::Loading)
        return;
    // As for the shown page: the load is over, recorded like a failed page.
    m_state = State::Ended;
    m_committed = true;  // nothing more will come: the visit reports it as it stands
    m_completedUrl = LoadOutcome::addressText(loadUrl());
    m_unreadableReason = m_rendererEndReason.isEmpty() ? LoadOutcome::rendererEnded() : m_rendererEndReason;
    emit progressed();
}
