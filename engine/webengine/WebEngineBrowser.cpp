#include "WebEngineBrowser.h"

#include "DocumentScripts.h"
#include "EngineError.h"
#include "NavigationKind.h"
#include "PageScriptCall.h"
#include "SilentPage.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {
QString addressText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}
} // namespace

WebEngineBrowser::WebEngineBrowser(const WebBrowserSettings &settings, QObject *parent)
    : Browser(parent), m_settings(settings)
{
    m_profile = new QWebEngineProfile(this);  // no storage name: off the record
    m_page = new SilentPage(m_profile, this);
    m_page->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, m_settings.loadImages);

    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, &WebEngineBrowser::onUrlChanged);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &WebEngineBrowser::onDownloadRequested);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &WebEngineBrowser::onRendererEnded);

    m_pageTimer.setSingleShot(true);
    connect(&m_pageTimer, &QTimer::timeout, this, &WebEngineBrowser::onPageTimeout);
    m_startGraceTimer.setSingleShot(true);
    m_startGraceTimer.setInterval(kStartGraceMs);
    connect(&m_startGraceTimer, &QTimer::timeout, this, &WebEngineBrowser::onStartGraceOver);
}

WebEngineBrowser::~WebEngineBrowser()
{
    // The page must go before its profile, and its last signals must not reach a half-gone browser.
    m_page->disconnect(this);
    m_profile->disconnect(this);
    delete m_page;
}

QWebEnginePage *WebEngineBrowser::page() const
{
    return m_page;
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
        beginLoad(target);
        m_started = false;
        m_startGraceTimer.start();
        m_page->load(target);
        emit readyStateChanged();
        return;
    }
}

void WebEngineBrowser::onUrlChanged(const QUrl &url)
{
    if (url.isEmpty())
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
    if (!m_loading) {
        m_loadClock.start();
        m_committed = false;
    }
    m_loading = true;
    m_loadUrl = url;
    if (m_settings.pageTimeoutMs > 0)
        m_pageTimer.start(m_settings.pageTimeoutMs);
}

void WebEngineBrowser::endLoad(const QString &completedUrl, bool report)
{
    m_pageTimer.stop();
    m_startGraceTimer.stop();
    m_sameDocumentTarget.clear();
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
    if (report) {
        m_hasDocument = true;
        emit DocumentComplete(completedUrl);
    }
    emit readyStateChanged();
}

void WebEngineBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_abortReportDue = false;
        m_rendererGone = false;  // a load starts a new renderer if need be
        m_started = true;
        m_startGraceTimer.stop();
        // A load the page started itself (a click, a script) is timed from here; one that
        // Navigate started keeps the time it started with.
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
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
            // Aborted, by a download or from within the page: no document, the page is unchanged.
            if (m_loading)
                endLoad(QString(), false);
            return;
        }
        m_rendererGone = false;  // a document was loaded, so a renderer holds it
        endLoad(addressText(info.url()), true);
        return;
    }
}

void WebEngineBrowser::onPageTimeout()
{
    if (!m_loading)
        return;
    const QString url = addressText(m_loadUrl);
    abortLoad();
    endLoad(url, true);  // recorded like a page that failed to load
}

// Stops Chromium's load; its report of the end, which follows, is then not news.
void WebEngineBrowser::abortLoad()
{
    m_abortReportDue = m_started || m_page->isLoading();
    m_page->triggerAction(QWebEnginePage::Stop);
}

// A load whose renderer died (crashed, killed, out of memory) is over: recorded like a failed
// page. The next load starts a new renderer.
void WebEngineBrowser::onRendererEnded()
{
    m_rendererGone = true;
    if (!m_loading)
        return;
    m_abortReportDue = m_started;
    endLoad(addressText(m_loadUrl), true);
}

void WebEngineBrowser::onStartGraceOver()
{
    if (m_loading && !m_started && !m_page->isLoading())
        endLoad(QString(), false);
}

void WebEngineBrowser::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    if (download->page() && download->page() != m_page)
        return;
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
    if (m_rendererGone)
        throw EngineError(QStringLiteral("The page's renderer process has ended: the page must be loaded again"));
}

QVariant WebEngineBrowser::documentCall(const QString &script, const QString &controlName)
{
    requireDocument();
    QElapsedTimer clock;
    clock.start();
    QVariant answer;
    try {
        answer = callPageScript(*m_page, script, kDocumentCallTimeoutMs);
    } catch (...) {
        ++m_timings.documentCalls;
        m_timings.documentCallNs += clock.nsecsElapsed();
        throw;
    }
    ++m_timings.documentCalls;
    m_timings.documentCallNs += clock.nsecsElapsed();
    return DocumentScripts::valueOf(answer, controlName);
}

QStringList WebEngineBrowser::links()
{
    return documentCall(DocumentScripts::links()).toStringList();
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
        return documentCall(DocumentScripts::source()).toString();
    } catch (const EngineError &) {
        return std::nullopt;  // no document, or one that cannot serialise itself
    }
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
