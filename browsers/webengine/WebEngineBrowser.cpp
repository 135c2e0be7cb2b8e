#include "WebEngineBrowser.h"

#include "BackgroundLoad.h"
#include "EngineError.h"
#include "LoadOutcome.h"
#include "NavigationKind.h"
#include "PageScriptCall.h"
#include "PageSettle.h"
#include "RendererMemoryWatch.h"
#include "RequestFilter.h"
#include "RequestPacer.h"
#include "SilentPage.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QEventLoop>
#include <algorithm>
#include <signal.h>

using LoadOutcome::addressText;

WebEngineBrowser::WebEngineBrowser(const WebBrowserSettings &settings, QObject *parent)
    : Browser(parent), m_settings(settings)
{
    m_profile = new QWebEngineProfile(this);  // no storage name: off the record
    installSettleWatch();
    installPacer();
    RequestFilter::Rules rules;
    rules.crawlOnly = m_settings.crawlResourcesOnly;
    m_pacer->setFilterRules(rules);
    m_page = makePage();
    follow(m_page);
    m_memoryWatch = new RendererMemoryWatch([this] { return QList<QWebEnginePage *>(m_allPages.begin(), m_allPages.end()); },
                                            [this] { return expendablePages(); }, this);
    m_memoryWatch->setLimitMb(m_settings.pageMemoryMb);
    connect(m_memoryWatch, &RendererMemoryWatch::overLimit, this, &WebEngineBrowser::onRendererOverLimit);
    connect(m_memoryWatch, &RendererMemoryWatch::overBudget, this, &WebEngineBrowser::onRendererOverBudget);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &WebEngineBrowser::onDownloadRequested);

    m_pageTimer.setSingleShot(true);
    connect(&m_pageTimer, &QTimer::timeout, this, &WebEngineBrowser::onPageTimeout);
    m_startGraceTimer.setSingleShot(true);
    m_startGraceTimer.setInterval(kStartGraceMs);
    connect(&m_startGraceTimer, &QTimer::timeout, this, &WebEngineBrowser::onStartGraceOver);
}

WebEngineBrowser::~WebEngineBrowser()
{
    // The pages must go before their profile, and their last signals must not reach a
    // half-gone browser.
    m_profile->disconnect(this);
    for (auto &load : m_background)
        delete load->release();
    m_background.clear();
    if (m_pending)
        delete m_pending->release();
    m_pending.reset();
    for (SilentPage *page : m_sparePages)
        delete page;
    unfollow(m_page);
    delete m_page;
}

QWebEnginePage *WebEngineBrowser::page() const
{
    return m_page;
}

SilentPage *WebEngineBrowser::makePage()
{
    ++m_pagesMade;
    auto *page = new SilentPage(m_profile, this);
    m_allPages.append(page);
    page->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, m_settings.loadImages);
    return page;
}

// The shown page's events drive the loads the engine waits for.
void WebEngineBrowser::follow(SilentPage *page)
{
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::onLoadingChanged);
    connect(page, &QWebEnginePage::urlChanged, this, &WebEngineBrowser::onUrlChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) { onRendererEnded(int(status)); });
    page->setNavigationFilter([this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        return acceptNavigation(url, int(type), isMainFrame);
    });
    // The view's Back and Forward walk the pages shown, as the window's buttons do.
    page->setHistoryStep([this](QWebEnginePage::WebAction action) {
        if (action == QWebEnginePage::Back ? canGoBack() : canGoForward())
            action == QWebEnginePage::Back ? GoBack() : GoForward();
    });
}

void WebEngineBrowser::unfollow(SilentPage *page)
{
    page->disconnect(this);
    page->setNavigationFilter({});
    page->setHistoryStep({});
}

void WebEngineBrowser::Navigate(const QString &url)
{
    m_history.navigating();
    go(url);
}

void WebEngineBrowser::go(const QString &url)
{
    const QUrl target = navigationTarget(url);
    switch (classifyNavigation(target, m_page->url(), m_shown.loading())) {
    case NavigationKind::None:
        return;
    case NavigationKind::Script:
        m_page->load(target);
        return;
    case NavigationKind::SameDocument:
        // Chromium reports no load for it, yet drops a load asked for before it has moved to
        // the fragment: the browser counts as busy until the page's address has changed.
        startLoad(target, ShownPage::Request::Jump);
        return;
    case NavigationKind::Load:
        startLoad(target, ShownPage::Request::Load);
        return;
    }
}

void WebEngineBrowser::loadAfresh(const QUrl &target)
{
    if (classifyNavigation(target, QUrl(), false) == NavigationKind::Load)
        startLoad(target, ShownPage::Request::Load);
    else
        Navigate(target.toString(QUrl::FullyEncoded));
}

void WebEngineBrowser::startLoad(const QUrl &target, ShownPage::Request request)
{
    dropPending();
    m_pacer->cancel(m_page);  // a load still waiting for its turn is replaced
    // The page shown timed out after its document arrived: if its renderer is stuck in a script,
    // the next load would wait behind it.
    if (m_shown.takeSuspicion()
        && callPageScript(*m_page, QStringLiteral("1"), kStuckProbeMs).outcome == PageScriptAnswer::TimedOut)
        killStuckRenderer();
    if (request == ShownPage::Request::Load && takeBackground(target))
        return;
    m_shown.navigate(target, request);
    beginLoad();
    loadPaced(target);
    emit readyStateChanged();
}

bool WebEngineBrowser::acceptNavigation(const QUrl &url, int type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    switch (QWebEnginePage::NavigationType(type)) {
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload:
        return m_shown.acceptNavigation(url, ShownPage::Mover::Browser);
    case QWebEnginePage::NavigationTypeRedirect:
        return m_shown.acceptNavigation(url, ShownPage::Mover::Redirect);
    default:
        return m_shown.acceptNavigation(url, ShownPage::Mover::Page);
    }
}

void WebEngineBrowser::onUrlChanged(const QUrl &url)
{
    if (m_shown.urlChanged(url)) {
        m_history.shown(addressText(url));  // a jump has landed
        endLoad(std::nullopt);
    }
}

void WebEngineBrowser::beginLoad()
{
    ++m_delivery;
    if (m_settings.pageTimeoutMs > 0)
        m_pageTimer.start(m_settings.pageTimeoutMs);
}

void WebEngineBrowser::endLoad(const std::optional<ShownPage::Report> &report)
{
    ++m_delivery;
    dropPending();
    m_pacer->cancel(m_page);
    m_pageTimer.stop();
    m_startGraceTimer.stop();
    m_shown.finish(report, m_timings);
    if (report)
        m_history.shown(report->completedUrl);
    else
        m_history.nothingShown();
    emit historyChanged();
    if (report) {
        if (!report->unreadableReason.isEmpty())
            emit pageUnreadable(report->completedUrl, report->unreadableReason);
        emit DocumentComplete(report->completedUrl);
    }
    emit readyStateChanged();
}

void WebEngineBrowser::markUnreadable(const QString &url, const QString &reason)
{
    if (m_shown.markUnreadable())
        emit pageUnreadable(url, reason);
}

void WebEngineBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        switch (m_shown.loadStarted(info.url())) {
        case ShownPage::Start::Ignored:
            return;
        case ShownPage::Start::Began:
            beginLoad();
            break;
        case ShownPage::Start::Continued:
            if (!m_pageTimer.isActive())  // it waited for its turn, or there is no page timeout
                beginLoad();
            break;
        }
        m_startGraceTimer.stop();
        emit readyStateChanged();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        switch (m_shown.loadEnded(info.url(), info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)) {
        case ShownPage::End::Ignored:
            return;
        case ShownPage::End::Stopped:
            endLoad(std::nullopt);
            return;
        case ShownPage::End::Retry:
            // Not from inside Chromium's report of the navigation it dropped: a load asked for
            // there can tear its state.
            QTimer::singleShot(0, this, [this, delivery = m_delivery] {
                if (delivery == m_delivery && m_shown.state() == ShownPage::State::Asked)
                    loadPaced(m_shown.load().url);
            });
            return;
        case ShownPage::End::Finished:
            endLoad(ShownPage::Report{addressText(info.url()), LoadOutcome::unreadableReason(info),
                                      LoadOutcome::errorStatus(info)});
            return;
        }
    }
}

void WebEngineBrowser::onPageTimeout()
{
    if (!m_shown.loading())
        return;
    const QString url = addressText(m_shown.load().url);
    const bool documentArrived = m_shown.load().committed;
    abortLoad();
    // Recorded like a page that failed to load. Without its document the old page is still
    // shown, which is not this one; with it, the document may be whole but for a late part, or
    // its renderer may be stuck in a script: the next call or load finds out.
    const QString reason = documentArrived ? QString()
                                           : QStringLiteral("the page did not load within %1 seconds")
                                                 .arg(m_settings.pageTimeoutMs / 1000.0);
    endLoad(ShownPage::Report{url, reason, 0, documentArrived});
}

void WebEngineBrowser::abortLoad()
{
    m_shown.stopping(m_page->isLoading());
    if (m_pending) {
        dropPending();  // the load is the page loaded ahead's, not the shown page's: it goes with its page
        return;
    }
    m_page->triggerAction(QWebEnginePage::Stop);
}

// A renderer that died (crashed, killed, out of memory) leaves a page that cannot be read; a
// load under way is over, recorded like a failed page. The next load starts a new renderer.
void WebEngineBrowser::onRendererEnded(int status)
{
    if (!LoadOutcome::rendererLost(QWebEnginePage::RenderProcessTerminationStatus(status)))
        return;
    switch (m_shown.rendererEnded()) {
    case ShownPage::RendererEnd::Nothing:
        return;
    case ShownPage::RendererEnd::DocumentLost:
        markUnreadable(LocationURL(), rendererEndReason());
        return;
    case ShownPage::RendererEnd::LoadOver:
        endLoad(ShownPage::Report{addressText(m_shown.load().url), rendererEndReason()});
        return;
    }
}

// A renderer holding more than the page memory limit is ended: its page, shown or loading ahead,
// cannot be read, and says why. A page let go needs no word: its renderer just goes.
void WebEngineBrowser::onRendererOverLimit(QWebEnginePage *page)
{
    const QString reason = LoadOutcome::memoryExceeded(m_settings.pageMemoryMb);
    if (page == m_page)
        m_shown.setRendererEndReason(reason);
    for (const auto &load : m_background)
        if (load->page() == page)
            load->setRendererEndReason(reason);
    if (m_pending && m_pending->page() == page)
        m_pending->setRendererEndReason(reason);
    const qint64 pid = page->renderProcessPid();
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

// The renderers together take more than their budget: a page loaded ahead gives way (its visit
// loads it afresh, where it has the whole limit), and a page let go loses the document it kept.
void WebEngineBrowser::onRendererOverBudget(QWebEnginePage *page)
{
    for (const auto &load : m_background)
        if (load->page() == page) {
            load->letGo();
            ++m_timings.aheadLetGo;
        }
    const qint64 pid = page->renderProcessPid();
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

QList<QWebEnginePage *> WebEngineBrowser::expendablePages() const
{
    QList<QWebEnginePage *> pages(m_sparePages.begin(), m_sparePages.end());
    for (const auto &load : m_background)
        pages.append(load->page());
    return pages;
}

QString WebEngineBrowser::rendererEndReason() const
{
    return m_shown.rendererEndReason().isEmpty() ? LoadOutcome::rendererEnded() : m_shown.rendererEndReason();
}

// Ends the page's renderer, which does not answer (a script that never yields), and waits until
// Chromium has seen it go, so the next load starts a fresh one instead of queueing behind it.
void WebEngineBrowser::killStuckRenderer()
{
    const qint64 pid = m_page->renderProcessPid();
    if (pid <= 0 || m_shown.rendererGone())
        return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    if (::kill(pid_t(pid), SIGKILL) != 0)
        return;
    limit.start(5000);
    loop.exec();
}

void WebEngineBrowser::onStartGraceOver()
{
    if (m_shown.neverStarted(m_page->isLoading()))
        endLoad(std::nullopt);
}

void WebEngineBrowser::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    if (download->page() && download->page() != m_page) {
        // A page loading ahead, or one let go: nothing is saved; a visit to a page loaded ahead
        // offers the download then, as a fresh load would.
        download->cancel();
        for (const auto &load : m_background)
            if (load->page() == download->page())
                load->downloadRefused(download->url());
        return;
    }
    bool cancel = false;
    emit FileDownload(&cancel);
    if (cancel)
        download->cancel();
    else
        download->accept();
    if (m_shown.endedAsDownload(m_page->isLoading()))
        endLoad(std::nullopt);
}

void WebEngineBrowser::setSilent(bool silent)
{
    m_page->setSilent(silent);
}

void WebEngineBrowser::GoHome()
{
    Navigate(m_settings.homePage);
}

void WebEngineBrowser::GoSearch()
{
    Navigate(m_settings.searchPage);
}

void WebEngineBrowser::GoBack()
{
    walk(m_history.back(), "There is no page to go back to");
}

void WebEngineBrowser::GoForward()
{
    walk(m_history.forward(), "There is no page to go forward to");
}

// The page a step away is loaded as Navigate loads a page (a jump when it is another fragment of
// the document shown); the step is taken once it is shown.
void WebEngineBrowser::walk(const std::optional<QString> &url, const char *noPage)
{
    if (!url)
        throw EngineError(QString::fromLatin1(noPage));
    emit historyChanged();
    go(*url);
    if (!m_shown.loading()) {  // nothing to load there
        m_history.nothingShown();
        emit historyChanged();
    }
}

void WebEngineBrowser::Stop()
{
    if (!m_shown.loading()) {
        m_page->triggerAction(QWebEnginePage::Stop);
        return;
    }
    abortLoad();
    endLoad(std::nullopt);
}

void WebEngineBrowser::Refresh()
{
    if (m_shown.document() != ShownPage::Document::None)
        m_page->triggerAction(QWebEnginePage::Reload);
}

void WebEngineBrowser::setCrawlSettings(int parallel, int pageTimeoutMs, int pageMemoryMb, int settleMs)
{
    m_settings.parallel = std::max(1, parallel);
    m_settings.pageTimeoutMs = std::max(0, pageTimeoutMs);
    m_settings.pageMemoryMb = std::max(0, pageMemoryMb);
    m_settings.settleMs = std::clamp(settleMs, 0, PageSettle::kLongestBoundMs);
    m_memoryWatch->setLimitMb(m_settings.pageMemoryMb);
    installSettleWatch();
    // Fewer pages ahead: those beyond the new lookahead are let go at the next hint.
}

int WebEngineBrowser::lookahead() const
{
    return m_settings.parallel > 1 ? m_settings.parallel - 1 : 0;
}

// Documents created from now on carry the watch (or no longer do); those already there keep what
// they were made with, and one without it has nothing to settle.
void WebEngineBrowser::installSettleWatch()
{
    QWebEngineScriptCollection &scripts = *m_profile->scripts();
    const QWebEngineScript watch = PageSettle::watchScript();
    const bool installed = !scripts.find(watch.name()).isEmpty();
    if (m_settings.settleMs > 0 && !installed)
        scripts.insert(watch);
    else if (m_settings.settleMs <= 0 && installed)
        for (const QWebEngineScript &script : scripts.find(watch.name()))
            scripts.remove(script);
}
