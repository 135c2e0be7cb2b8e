#include "WebEngineBrowser.h"

#include "BackgroundLoad.h"
#include "DocumentScripts.h"
#include "LoadOutcome.h"
#include "EngineError.h"
#include "NavigationKind.h"
#include "PageScriptCall.h"
#include "RendererMemoryWatch.h"
#include "RequestFilter.h"
#include "RequestPacer.h"
#include "SilentPage.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QEventLoop>
#include <algorithm>
#include <signal.h>
#include <utility>

using LoadOutcome::addressText;

WebEngineBrowser::WebEngineBrowser(const WebBrowserSettings &settings, QObject *parent)
    : Browser(parent), m_settings(settings)
{
    m_profile = new QWebEngineProfile(this);  // no storage name: off the record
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
}

void WebEngineBrowser::unfollow(SilentPage *page)
{
    page->disconnect(this);
    page->setNavigationFilter({});
}

void WebEngineBrowser::Navigate(const QString &url)
{
    const QUrl target = navigationTarget(url);
    switch (classifyNavigation(target, m_page->url(), m_loading)) {
    case NavigationKind::None:
        return;
    case NavigationKind::Script:
        m_page->load(target);
        return;
    case NavigationKind::SameDocument:
        // Chromium reports no load for it, yet drops a load asked for before it has moved to
        // the fragment: the browser counts as busy until the page's address has changed.
        m_sameDocumentTarget = target;
        [[fallthrough]];
    case NavigationKind::Load:
        dropPending();
        m_pacer->cancel(m_page);  // a load still waiting for its turn is replaced
        if (m_suspect) {
            // The page shown timed out after its document arrived: if its renderer is stuck in
            // a script, the next load would wait behind it.
            m_suspect = false;
            if (callPageScript(*m_page, QStringLiteral("1"), kStuckProbeMs).outcome == PageScriptAnswer::TimedOut)
                killStuckRenderer();
        }
        // A load the page started itself (a form, a script) is still under way: its end must
        // not be taken for the end of this one.
        m_superseded = (m_loading && !m_asked) || (!m_loading && !m_pageNavigation.isEmpty())
                           ? (m_loading ? m_loadUrl : m_pageNavigation)
                           : QUrl();
        m_pageNavigation.clear();
        if (m_sameDocumentTarget.isEmpty() && takeBackground(target))
            return;
        beginLoad(target);
        m_asked = true;
        m_started = false;
        loadPaced(target);
        emit readyStateChanged();
        return;
    }
}

// Navigations of the page's own (links, forms, scripts) in the main frame are refused while a
// load asked for by Navigate has not yet replaced the document: the old page must not displace
// it. Redirects of the load under way, and the browser's own loads, always go ahead.
bool WebEngineBrowser::acceptNavigation(const QUrl &url, int type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    switch (QWebEnginePage::NavigationType(type)) {
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload:
        return true;
    case QWebEnginePage::NavigationTypeRedirect:
        // A redirect of the load under way; with none, the page sends itself on (a script).
        if (m_loading)
            return true;
        break;
    default:
        break;
    }
    if (m_loading && m_asked && !m_committed)
        return false;
    if (!m_loading)
        m_pageNavigation = url;
    return true;
}

void WebEngineBrowser::onUrlChanged(const QUrl &url)
{
    if (url.isEmpty() || m_pending)
        return;
    m_hasDocument = true;
    if (m_loading && !m_committed) {
        m_committed = true;
        m_commitNs = m_loadClock.nsecsElapsed();
    }
    if (m_loading && !m_sameDocumentTarget.isEmpty() && url == m_sameDocumentTarget)
        endLoad(QString(), false);
}

void WebEngineBrowser::beginLoad(const QUrl &url)
{
    ++m_delivery;
    if (!m_loading) {
        m_loadClock.start();
        m_committed = false;
    }
    m_loading = true;
    m_loadUrl = url;
    if (m_settings.pageTimeoutMs > 0)
        m_pageTimer.start(m_settings.pageTimeoutMs);
}

void WebEngineBrowser::endLoad(const QString &completedUrl, bool report, const QString &unreadableReason,
                               bool suspect, int errorStatus)
{
    ++m_delivery;
    dropPending();
    m_pacer->cancel(m_page);
    m_pageTimer.stop();
    m_startGraceTimer.stop();
    m_sameDocumentTarget.clear();
    m_superseded.clear();
    m_pageNavigation.clear();
    if (m_loading) {
        const qint64 ns = m_loadClock.nsecsElapsed();
        ++m_timings.loads;
        m_timings.loadNs += ns;
        if (m_committed) {
            ++m_timings.committedLoads;
            m_timings.toCommitNs += m_commitNs;
            m_timings.afterCommitNs += ns - m_commitNs;
        }
    }
    m_loading = false;
    m_asked = false;
    if (report) {
        m_hasDocument = true;
        m_unreadable = false;
        m_suspect = suspect;
        m_errorStatus = errorStatus;
        if (!unreadableReason.isEmpty())
            markUnreadable(completedUrl, unreadableReason);
        emit DocumentComplete(completedUrl);
    }
    emit readyStateChanged();
}

void WebEngineBrowser::markUnreadable(const QString &url, const QString &reason)
{
    m_suspect = false;
    if (m_unreadable)
        return;
    m_unreadable = true;
    emit pageUnreadable(url, reason);
}

void WebEngineBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (m_pending)
        return;  // the visit's load is the page loaded ahead's: the page shown is on its way out
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        if (m_loading && m_asked && !m_started && !m_superseded.isEmpty() && info.url() == m_superseded)
            return;  // the start of the page's own load, reported after Navigate asked for another
        m_abortReportDue = false;
        m_rendererGone = false;  // a load starts a new renderer if need be
        m_memoryVerdict.clear();
        m_started = true;
        m_startGraceTimer.stop();
        // A load the page started itself (a click, a script) is timed from here; one that
        // Navigate started keeps the time it started with.
        if (!m_loading)
            m_asked = false;
        if (!m_loading || !m_pageTimer.isActive())
            beginLoad(info.url());
        else
            m_loadUrl = info.url();
        emit readyStateChanged();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        if (m_abortReportDue) {
            m_abortReportDue = false;
            // The end of a load this browser already ended itself (Stop, a timeout, a dead
            // renderer) must not end the load asked for since; Chromium may also have folded that
            // one into the old one and report only its end.
            if (!(m_loading && info.url() == m_loadUrl))
                return;
        }
        if (m_loading && m_asked && !m_superseded.isEmpty() && info.url() == m_superseded
            && !(m_started && info.url() == m_loadUrl)) {
            m_superseded.clear();
            return;  // the end of the page's own load that Navigate superseded
        }
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
            // Aborted, by a download or from within the page: no document, the page is unchanged.
            if (m_loading)
                endLoad(QString(), false);
            return;
        }
        m_rendererGone = false;  // a document was loaded, so a renderer holds it
        endLoad(addressText(info.url()), true, LoadOutcome::unreadableReason(info), false,
                LoadOutcome::errorStatus(info));
        return;
    }
}

void WebEngineBrowser::onPageTimeout()
{
    if (!m_loading)
        return;
    const QString url = addressText(m_loadUrl);
    const bool documentArrived = m_committed;
    abortLoad();
    // Recorded like a page that failed to load. Without its document the old page is still
    // shown, which is not this one; with it, the document may be whole but for a late part, or
    // its renderer may be stuck in a script: the next call or load finds out.
    const QString reason = documentArrived ? QString()
                                           : QStringLiteral("the page did not load within %1 seconds")
                                                 .arg(m_settings.pageTimeoutMs / 1000.0);
    endLoad(url, true, reason, documentArrived);
}

// Stops Chromium's load; its report of the end, which follows, is then not news.
void WebEngineBrowser::abortLoad()
{
    if (m_pending) {
        // The load is the page loaded ahead's, not the shown page's: it goes with its page.
        dropPending();
        m_abortReportDue = false;
        return;
    }
    m_abortReportDue = m_started || m_page->isLoading();
    m_page->triggerAction(QWebEnginePage::Stop);
}

// A renderer that died (crashed, killed, out of memory) leaves a page that cannot be read; a
// load under way is over, recorded like a failed page. The next load starts a new renderer.
void WebEngineBrowser::onRendererEnded(int status)
{
    if (!LoadOutcome::rendererLost(QWebEnginePage::RenderProcessTerminationStatus(status)))
        return;
    m_rendererGone = true;
    if (m_pending)
        return;  // the page shown is about to be replaced: the visit's load is not its own
    const QString reason = rendererEndReason();
    if (!m_loading) {
        if (m_hasDocument)
            markUnreadable(LocationURL(), reason);
        return;
    }
    m_abortReportDue = m_started;
    endLoad(addressText(m_loadUrl), true, reason);
}

// A renderer holding more than the page memory limit is ended: its page, shown or loading ahead,
// cannot be read, and says why. A page let go needs no word: its renderer just goes.
void WebEngineBrowser::onRendererOverLimit(QWebEnginePage *page)
{
    const QString reason = LoadOutcome::memoryExceeded(m_settings.pageMemoryMb);
    if (page == m_page)
        m_memoryVerdict = reason;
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
    return m_memoryVerdict.isEmpty() ? LoadOutcome::rendererEnded() : m_memoryVerdict;
}

// Ends the page's renderer, which does not answer (a script that never yields), and waits until
// Chromium has seen it go, so the next load starts a fresh one instead of queueing behind it.
void WebEngineBrowser::killStuckRenderer()
{
    const qint64 pid = m_page->renderProcessPid();
    if (pid <= 0 || m_rendererGone)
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
    if (m_loading && !m_started && !m_page->isLoading())
        endLoad(QString(), false);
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
    // Chromium reports the load that turned into a download as stopped, but not always first.
    // A download request that arrives after the next Navigate (whose load has not started yet)
    // must not end that load.
    if (m_loading && m_started && !m_page->isLoading())
        endLoad(QString(), false);
}

QString WebEngineBrowser::LocationURL() const
{
    return addressText(m_page->url());
}

void WebEngineBrowser::setSilent(bool silent)
{
    m_page->setSilent(silent);
}

void WebEngineBrowser::requireDocument() const
{
    if (!m_hasDocument)
        throw EngineError(QStringLiteral("The browser holds no document"));
}

int WebEngineBrowser::documentCallLimitMs() const
{
    if (m_settings.pageTimeoutMs > 0)
        return std::min(m_settings.pageTimeoutMs, kDocumentCallLimitMs);
    return kDocumentCallLimitMs;
}

std::optional<QVariant> WebEngineBrowser::documentCall(const QString &script, const QString &controlName, bool reread)
{
    m_linksReadWithText.reset();  // this call may change the page
    requireDocument();
    for (int attempt = 0;; ++attempt) {
        if (m_unreadable)
            return std::nullopt;
        const QString url = LocationURL();
        if (m_rendererGone) {
            markUnreadable(url, rendererEndReason());
            return std::nullopt;
        }
        const int limitMs = m_suspect ? std::min(kStuckProbeMs, documentCallLimitMs()) : documentCallLimitMs();
        QElapsedTimer clock;
        clock.start();
        const PageScriptAnswer answer = callPageScript(*m_page, script, limitMs);
        ++m_timings.documentCalls;
        m_timings.documentCallNs += clock.nsecsElapsed();

        switch (answer.outcome) {
        case PageScriptAnswer::TimedOut: {
            const QString reason = m_suspect ? QStringLiteral("the page did not finish loading and does not answer")
                                             : QStringLiteral("the page did not answer within %1 seconds")
                                                   .arg(limitMs / 1000.0);
            markUnreadable(url, reason);
            killStuckRenderer();
            return std::nullopt;
        }
        case PageScriptAnswer::RendererGone:
            markUnreadable(url, rendererEndReason());
            return std::nullopt;
        case PageScriptAnswer::Answered:
            break;
        }
        m_suspect = false;
        // The document went away under the call, or the answer came from the one replacing it
        // before that had been parsed: the page replaced itself while it was read (a refresh, a
        // script reloading it). What it holds once the new document has come is read instead.
        const bool replaced = answer.value.typeId() != QMetaType::QVariantMap
                              || (DocumentScripts::fromDocumentInParse(answer.value) && ownLoadUnderWay());
        if (!replaced)
            return DocumentScripts::valueOf(answer.value, controlName);
        if (!reread || attempt == kRereads) {
            markUnreadable(url, attempt == 0 ? QStringLiteral("the page replaced itself while it was read")
                                             : QStringLiteral("the page kept replacing itself while it was read"));
            return std::nullopt;
        }
        ++m_timings.rereads;
        awaitOwnLoad(documentCallLimitMs());
    }
}

bool WebEngineBrowser::ownLoadUnderWay() const
{
    return (m_loading && !m_asked) || !m_pageNavigation.isEmpty() || m_page->isLoading();
}

// Sleeps on events until the page's own load has ended (or the limit has passed).
void WebEngineBrowser::awaitOwnLoad(int limitMs)
{
    if (!ownLoadUnderWay())
        return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto settle = [&] {
        if (!ownLoadUnderWay())
            loop.quit();
    };
    const QMetaObject::Connection ready = connect(this, &Browser::readyStateChanged, &loop, settle);
    const QMetaObject::Connection loading = connect(m_page, &QWebEnginePage::loadingChanged, &loop, settle);
    limit.start(limitMs);
    loop.exec();
    disconnect(ready);
    disconnect(loading);
}

QStringList WebEngineBrowser::links()
{
    if (std::optional<QStringList> read = takeLinksReadWithText())
        return *read;
    const std::optional<QVariant> value = documentCall(DocumentScripts::links(), QString(), true);
    return value ? value->toStringList() : QStringList();
}

void WebEngineBrowser::setFormControlValue(const QString &name, const QString &value)
{
    documentCall(DocumentScripts::setControlValue(name, value), name);
}

void WebEngineBrowser::clickFormControl(const QString &name)
{
    documentCall(DocumentScripts::clickControl(name), name);
}

std::optional<QString> WebEngineBrowser::pageSource()
{
    try {
        const std::optional<QVariant> value = documentCall(DocumentScripts::source(), QString(), true);
        if (!value)
            return std::nullopt;
        return value->toString();
    } catch (const EngineError &) {
        return std::nullopt;  // no document, or one that cannot serialise itself
    }
}

std::optional<QString> WebEngineBrowser::pageText()
{
    QVariantMap answer;
    try {
        // Read as the links are read: a page that replaces itself meanwhile is read once it has.
        const std::optional<QVariant> value = documentCall(DocumentScripts::linksAndVisibleText(), QString(), true);
        if (!value)
            return std::nullopt;
        answer = value->toMap();
    } catch (const EngineError &) {
        return std::nullopt;  // no document, or a page whose script broke the call
    }
    const quint64 serial = ++m_linksReadWithTextSerial;
    m_linksReadWithText = LinksReadWithText{answer.value(QStringLiteral("links")).toStringList(), m_delivery, m_page};
    // Events may change the document (its own scripts, a load): the links are good for this
    // turn of the event loop only.
    QTimer::singleShot(0, this, [this, serial] {
        if (serial == m_linksReadWithTextSerial)
            m_linksReadWithText.reset();
    });
    return answer.value(QStringLiteral("text")).toString();
}

std::optional<QStringList> WebEngineBrowser::takeLinksReadWithText()
{
    std::optional<LinksReadWithText> read = std::exchange(m_linksReadWithText, std::nullopt);
    if (!read || read->delivery != m_delivery || read->page != m_page || m_loading || m_unreadable)
        return std::nullopt;
    return std::move(read->links);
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
    if (!m_page->history()->canGoBack())
        throw EngineError(QStringLiteral("There is no page to go back to"));
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebEngineBrowser::GoForward()
{
    if (!m_page->history()->canGoForward())
        throw EngineError(QStringLiteral("There is no page to go forward to"));
    m_page->triggerAction(QWebEnginePage::Forward);
}

void WebEngineBrowser::Stop()
{
    if (!m_loading) {
        m_page->triggerAction(QWebEnginePage::Stop);
        return;
    }
    abortLoad();
    endLoad(QString(), false);
}

void WebEngineBrowser::Refresh()
{
    if (m_hasDocument)
        m_page->triggerAction(QWebEnginePage::Reload);
}

void WebEngineBrowser::setCrawlSettings(int parallel, int pageTimeoutMs, int pageMemoryMb)
{
    m_settings.parallel = std::max(1, parallel);
    m_settings.pageTimeoutMs = std::max(0, pageTimeoutMs);
    m_settings.pageMemoryMb = std::max(0, pageMemoryMb);
    m_memoryWatch->setLimitMb(m_settings.pageMemoryMb);
    // Fewer pages ahead: those beyond the new lookahead are let go at the next hint.
}

int WebEngineBrowser::lookahead() const
{
    return m_settings.parallel > 1 ? m_settings.parallel - 1 : 0;
}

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
    QList<QUrl> documents{documentOf(m_loading ? m_loadUrl : m_page->url())};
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
            if (!m_pacer->claim(page, wanted[i])) {  // not yet: robots.txt or the host's pace
                m_sparePages.push_back(page);
                continue;
            }
            kept[size_t(i)] = std::make_unique<BackgroundLoad>(page, wanted[i]);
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
    beginLoad(target);
    m_asked = true;
    m_started = true;  // the page loaded ahead keeps track of its own start
    m_committed = false;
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
        showPending();
        m_rendererGone = rendererGone;
        endLoad(completedUrl, true, reason, false, errorStatus);
        return;
    }
    case BackgroundLoad::State::Download: {
        // As a fresh load of a download: offered, then over without a document, the page shown
        // as it was.
        dropPending();
        bool cancel = false;
        emit FileDownload(&cancel);
        endLoad(QString(), false);
        return;
    }
    case BackgroundLoad::State::Unusable: {
        // The shown page loads the address afresh, as if nothing had been loaded ahead.
        const QUrl target = m_pending->target();
        dropPending();
        m_started = false;
        loadPaced(target);
        return;
    }
    }
}

// The page loaded ahead for the visit under way becomes the page shown. The page it replaces
// serves a later background load: a renderer it lost or had killed starts afresh then, and one
// stuck in a script was found and killed by the Navigate that took the page loaded ahead.
void WebEngineBrowser::showPending()
{
    SilentPage *replaced = m_page;
    const QUrl loadUrl = m_pending->loadUrl();
    showPage(m_pending->release());
    m_pending.reset();
    m_abortReportDue = false;
    m_superseded.clear();
    m_pageNavigation.clear();
    m_rendererGone = false;
    m_memoryVerdict.clear();
    m_unreadable = false;
    m_suspect = false;
    m_loadUrl = loadUrl;
    m_committed = true;
    m_commitNs = m_loadClock.nsecsElapsed();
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
