#include "HttpBrowser.h"

#include "CurlRobotsFetcher.h"

#include "EngineError.h"
#include "FormErrors.h"
#include "NavigationKind.h"
#include "NestingGuard.h"

#include <algorithm>

HttpBrowser::HttpBrowser(const HttpBrowserSettings &settings, QObject *parent)
    : Browser(parent),
      m_settings(settings),
      m_politeness(std::make_unique<CurlRobotsFetcher>(m_session, [this] { return userAgent(); })),
      m_lookahead([this](const WebUrl &url) { return makeFetch(PageRequest{url}); }, settings.parallel, m_politeness)
{
    m_politeness.setSettings(settings.politeness);
    connect(&m_politeness, &Politeness::robotsSettled, this, &Browser::robotsSettled);
    connect(&m_politeness, &Politeness::refused, this, &Browser::refusedByRobots);
    connect(&m_lookahead, &Lookahead::fetchDone, this, &HttpBrowser::answerAheadCame);
    // The load a visit waits for goes before the pages wanted ahead.
    connect(&m_politeness, &Politeness::mayTryAgain, this, [this] {
        startPacedLoad();
        m_lookahead.pump();
    });
}

HttpBrowser::~HttpBrowser()
{
    cancelLoad();
    m_lookahead.setHints({});
}

std::unique_ptr<PageFetch> HttpBrowser::makeFetch(const PageRequest &request)
{
    FetchLimits limits;
    limits.timeoutMs = m_settings.pageTimeoutMs;
    limits.maxBytes = m_settings.maxDocumentBytes;
    limits.userAgent = userAgent();
    return std::make_unique<PageFetch>(m_session, request, limits);
}

std::optional<WebUrl> HttpBrowser::addressOf(const QString &text)
{
    std::optional<WebUrl> url = WebUrl::parse(text);
    if (url && url->isSpecial())
        return url;
    // No address, or one a typed text may mean otherwise ("localhost:8080" is no scheme).
    const QUrl typed = navigationTarget(text);
    if (!typed.isValid() || typed.scheme().isEmpty())
        return std::nullopt;
    if (url && QString::fromStdString(url->scheme()) == typed.scheme())
        return url;
    return WebUrl::parse(typed.toString(QUrl::FullyEncoded));
}

NavigationKind HttpBrowser::navigationKind(const WebUrl &target) const
{
    const NavigationKind kind = classifyScheme(QString::fromStdString(target.scheme()), !target.host().empty());
    if (kind == NavigationKind::Load && m_loadedAny && isFragmentJump(target, m_page.url(), m_load != nullptr))
        return NavigationKind::SameDocument;
    return kind;
}

void HttpBrowser::pushHistory(const WebUrl &url, const QString &href)
{
    m_history.resize(size_t(m_historyIndex + 1));
    m_history.push_back(url, href);
    m_historyIndex = int(m_history.size()) - 1;
    emit historyChanged();
}

void HttpBrowser::Navigate(const QString &url)
{
    m_navigated = url;
    const std::optional<WebUrl> target = addressOf(url);
    if (!target)
        return;
    switch (navigationKind(*target)) {
    case NavigationKind::None:
    case NavigationKind::Script:  // no script runs here
        return;
    case NavigationKind::SameDocument:
        m_page.moveTo(*target);
        pushHistory(*target);
        return;
    case NavigationKind::Load:
        startLoad(PageRequest{*target});
        return;
    }
}

void HttpBrowser::startLoad(const PageRequest &request, HistoryStep step, int historyIndex)
{
    cancelLoad();
    m_loadStep = step;
    m_loadHistoryIndex = historyIndex;
    m_loadFragment = request.url.hasFragment() ? std::optional<std::string>(request.url.fragment()) : std::nullopt;
    if (request.method == "GET")
        m_load = m_lookahead.take(request.url.withoutFragment());
    if (m_load) {
        ++m_timings.aheadTaken;
        m_timings.aheadTakenDone += m_load->isDone() ? 1 : 0;
    } else {
        m_load = makeFetch(request);
    }
    const quint64 serial = ++m_loadSerial;
    m_loadClock.start();
    if (m_load->isDone()) {
        // Fetched ahead: reported on the event loop, as a fresh load is.
        QMetaObject::invokeMethod(this, [this, serial] { deliver(serial); }, Qt::QueuedConnection);
    } else {
        connect(m_load.get(), &PageFetch::done, this, [this, serial] { deliver(serial); });
        startPacedLoad();
    }
    m_lookahead.setForegroundRunning(m_load->isRunning());
    emit readyStateChanged();
}

void HttpBrowser::startPacedLoad()
{
    if (!m_load || m_load->isStarted())
        return;
    std::unique_ptr<PaceSlot> slot = m_politeness.tryAcquire(m_load->request().url.toQUrl());
    if (!slot)
        return;
    m_load->pace(std::move(slot), &m_politeness);
    m_load->start();
    m_lookahead.setForegroundRunning(m_load->isRunning());
}

// Drops the load under way without a word: no DocumentComplete, the page stays as it was.
void HttpBrowser::cancelLoad()
{
    if (!m_load)
        return;
    ++m_loadSerial;
    m_load->disconnect(this);
    m_load.reset();
    ++m_timings.loads;
    m_timings.loadNs += m_loadClock.nsecsElapsed();
    m_lookahead.setForegroundRunning(false);
}

void HttpBrowser::deliver(quint64 serial)
{
    if (serial != m_loadSerial || !m_load || !m_load->isDone())
        return;
    PageFetch *fetch = m_load.release();
    fetch->disconnect(this);
    fetch->deleteLater();  // this may run inside its own done() signal
    m_lookahead.setForegroundRunning(false);
    FetchedPage fetched = fetch->takeResult();
    // A page fetched ahead was asked for without the visit's fragment.
    if (!fetched.url.hasFragment() && m_loadFragment)
        fetched.url.setFragment(*m_loadFragment);
    const qint64 ns = m_loadClock.nsecsElapsed();
    ++m_timings.loads;
    m_timings.loadNs += ns;

    // The address as the engine asked for it, where it is the same: the boxes then hold one text
    // of it, not one more for each time it is recorded.
    QString url = fetched.url.toString();
    if (url == m_navigated)
        url = m_navigated;
    QString reason = fetched.reason;
    m_loadedAny = true;
    if (fetched.kind == FetchedPage::Kind::Download) {
        // Offered as any browser offers it (this one saves nothing); the page shown stays, and
        // reads, as it was, as in the Chromium engine.
        bool cancel = false;
        emit FileDownload(&cancel);
        emit readyStateChanged();
        return;
    }

    m_pageReadable = fetched.kind == FetchedPage::Kind::Document;
    if (m_pageReadable) {
        ++m_timings.committedLoads;
        m_timings.toCommitNs += ns;  // the document is there once the whole answer is
    }
    m_page = LoadedPage(std::move(fetched), m_settings.keepAnswers);
    if (m_pageReadable && NestingGuard::tooDeeplyNested(m_page.text())) {
        m_pageReadable = false;  // parsing it would stall the crawl for minutes
        reason = QStringLiteral("nested too deeply to be read");
    }
    if (m_loadStep == HistoryStep::Move && m_loadHistoryIndex >= 0 && m_loadHistoryIndex < int(m_history.size())) {
        m_historyIndex = m_loadHistoryIndex;
        m_history.set(size_t(m_historyIndex), m_page.url(), url);
        emit historyChanged();
    } else {
        pushHistory(m_page.url(), url);
    }
    emit DocumentComplete(url);
    if (!m_pageReadable)
        emit pageUnreadable(url, reason);
    emit readyStateChanged();
}

QString HttpBrowser::LocationURL() const
{
    return m_loadedAny ? m_page.url().toString() : QString();
}

LoadedPage *HttpBrowser::documentPage()
{
    if (!m_loadedAny)
        throw EngineError(QStringLiteral("The browser holds no document"));
    return m_pageReadable ? &m_page : nullptr;
}

template <typename Call>
auto HttpBrowser::timedDocumentCall(Call call)
{
    QElapsedTimer clock;
    clock.start();
    struct Count {
        BrowserTimings &t;
        QElapsedTimer &clock;
        ~Count()
        {
            ++t.documentCalls;
            t.documentCallNs += clock.nsecsElapsed();
        }
    } count{m_timings, clock};
    return call();
}

QStringList HttpBrowser::links()
{
    return timedDocumentCall([this] {
        LoadedPage *page = documentPage();
        return page ? page->links() : QStringList();
    });
}

void HttpBrowser::setFormControlValue(const QString &name, const QString &value)
{
    timedDocumentCall([&] {
        LoadedPage *page = documentPage();
        if (!page)
            return;
        std::optional<HtmlForm> &form = page->document().firstForm;
        if (!form)
            throw EngineError(FormErrors::noForm());
        form->setValue(name, value);
    });
}

void HttpBrowser::clickFormControl(const QString &name)
{
    const std::optional<PageRequest> request = timedDocumentCall([&]() -> std::optional<PageRequest> {
        LoadedPage *page = documentPage();
        if (!page)
            return std::nullopt;
        std::optional<HtmlForm> &form = page->document().firstForm;
        if (!form)
            throw EngineError(FormErrors::noForm());
        return form->click(name);
    });
    if (request)
        startLoad(*request);
}

std::optional<QString> HttpBrowser::pageSource()
{
    return timedDocumentCall([this]() -> std::optional<QString> {
        if (!m_loadedAny || !m_pageReadable)
            return std::nullopt;
        return m_page.text();
    });
}

std::optional<QString> HttpBrowser::pageText()
{
    return timedDocumentCall([this]() -> std::optional<QString> {
        if (!m_loadedAny || !m_pageReadable)
            return std::nullopt;
        return m_page.visibleText();
    });
}

int HttpBrowser::errorStatus() const
{
    const int status = m_loadedAny && m_pageReadable ? m_page.status() : 0;
    return status >= 400 ? status : 0;
}

void HttpBrowser::GoHome()
{
    Navigate(m_settings.homePage);
}

void HttpBrowser::GoSearch()
{
    Navigate(m_settings.searchPage);
}

void HttpBrowser::GoBack()
{
    if (!canGoBack())
        throw EngineError(QStringLiteral("There is no page to go back to"));
    startLoad(PageRequest{m_history[size_t(m_historyIndex - 1)]}, HistoryStep::Move, m_historyIndex - 1);
}

void HttpBrowser::GoForward()
{
    if (!canGoForward())
        throw EngineError(QStringLiteral("There is no page to go forward to"));
    startLoad(PageRequest{m_history[size_t(m_historyIndex + 1)]}, HistoryStep::Move, m_historyIndex + 1);
}

void HttpBrowser::Stop()
{
    if (!m_load)
        return;
    cancelLoad();
    emit readyStateChanged();
}

void HttpBrowser::Refresh()
{
    if (m_loadedAny && m_historyIndex >= 0)
        startLoad(PageRequest{m_page.url()}, HistoryStep::Move, m_historyIndex);
}

int HttpBrowser::lookahead() const
{
    return m_settings.parallel > 1 ? m_settings.parallel : 0;
}

void HttpBrowser::hintUpcoming(const QStringList &urls)
{
    if (lookahead() == 0)
        return;
    // The page the next visits start from: the one loading, or else the one shown. A visit to
    // another fragment of it is a jump within the page, which loads nothing.
    const WebUrl &base = m_load ? m_load->request().url : m_page.url();
    const std::string baseDocument = m_load || m_loadedAny ? base.href(true) : std::string();
    // A walk hints again once the page's links are known, mostly the same pages from the same one.
    if (urls == m_lastHints && baseDocument == m_lastHintBase)
        return;
    m_lastHints = urls;
    m_lastHintBase = baseDocument;
    std::vector<const HintAddresses::Document *> chosen;
    for (const QString &text : urls) {
        const HintAddresses::Document *target = m_hintAddresses.documentOf(text);
        // Only web pages are worth asking ahead; a local file is read at once anyway. A document
        // is asked for once, whatever fragments of it are hinted.
        if (!target || !target->url.isWeb() || target->url.host().empty() || target->href == baseDocument)
            continue;
        const auto same = [&](const HintAddresses::Document *d) { return d->href == target->href; };
        if (std::none_of(chosen.begin(), chosen.end(), same))
            chosen.push_back(target);
    }
    std::vector<WebUrl> targets;
    targets.reserve(chosen.size());
    for (const HintAddresses::Document *d : chosen)
        targets.push_back(d->url);
    m_hintAddresses.forgetUnused();
    m_lookahead.setHints(targets);
}

void HttpBrowser::setPoliteness(const PolitenessSettings &settings)
{
    m_settings.politeness = settings;
    m_politeness.setSettings(settings);
}

RobotsVerdict HttpBrowser::robotsVerdict(const QString &url)
{
    // Asked of every address a walk guesses: without robots.txt nothing need be read.
    if (!m_politeness.settings().obeyRobots)
        return RobotsVerdict::Allowed;
    const std::optional<WebUrl> address = addressOf(url);
    if (!address)
        return RobotsVerdict::Allowed;
    return robotsVerdictFor(m_politeness, *address);
}

const FetchedPage *HttpBrowser::answerAhead(const QString &url) const
{
    std::optional<WebUrl> address = addressOf(url);
    if (!address)
        return nullptr;
    address->clearFragment();
    return m_lookahead.fetched(*address);
}

QList<QUrl> HttpBrowser::hinted() const
{
    QList<QUrl> urls;
    for (const WebUrl &url : m_lookahead.hinted())
        urls.append(url.toQUrl());
    return urls;
}

BrowserTimings HttpBrowser::timings() const
{
    BrowserTimings timings = m_timings;
    timings.aheadStarted = m_lookahead.started();
    return timings;
}

QByteArray HttpBrowser::userAgent() const
{
    return m_politeness.userAgent(m_settings.userAgent);
}
