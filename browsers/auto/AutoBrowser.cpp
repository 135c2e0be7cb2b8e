/*
 * Runs two browsers behind the one Browser interface: pages load over HTTP, and single reads are
 * passed to the real browser where the learned state of the page's template asks for it. m_driver
 * says whose signals and navigation count, and each relayed signal is checked against it when it
 * arrives. A finished HTTP load starts a new PageReads, which the reads then fill with the page's
 * fingerprint, the way chosen for each kind and whether the browser has loaded it. m_answers must
 * hold a page's answer before the browser is told to load it, since the browser asks for it
 * through the callback set in the constructor.
 */
#include "AutoBrowser.h"

#include "DocumentCharset.h"
#include "EngineError.h"
#include "HttpBrowser.h"
#include "NavigationKind.h"
#include "WebEngineBrowser.h"

#include <QEventLoop>

AutoBrowser::AutoBrowser(std::unique_ptr<HttpBrowser> http, std::unique_ptr<WebEngineBrowser> browser,
                         const ReadLearning::Settings &settings, QObject *parent)
    : Browser(parent), m_http(std::move(http)), m_browser(std::move(browser)), m_learning(settings)
{
    // The HTTP browser's reports are the engine's while it drives.
    connect(m_http.get(), &Browser::DocumentComplete, this, [this](const QString &url) {
        if (m_driver != Driver::Http)
            return;
        // Done before the signal goes out: a listener may read the page at once, and would
        // otherwise get the ways chosen for the page before.
        newPage();
        emit DocumentComplete(url);
    });
    connect(m_http.get(), &Browser::readyStateChanged, this, [this] {
        if (m_driver == Driver::Http)
            emit readyStateChanged();
    });
    connect(m_http.get(), &Browser::pageUnreadable, this, [this](const QString &url, const QString &reason) {
        if (m_driver == Driver::Http)
            emit pageUnreadable(url, reason);
    });
    connect(m_http.get(), &Browser::historyChanged, this, [this] {
        if (m_driver == Driver::Http)
            emit historyChanged();
    });
    connect(m_http.get(), &HttpBrowser::answerAheadCame, this, &AutoBrowser::hintBrowser);
    connect(m_http.get(), &Browser::FileDownload, this, &Browser::FileDownload);
    connect(m_http.get(), &Browser::refusedByRobots, this, &Browser::refusedByRobots);
    connect(m_http.get(), &Browser::robotsSettled, this, &Browser::robotsSettled);

    // The browser's reports are news only where it drives (after a form on a page with scripts),
    // or where the page's own scripts move it on while it is read: the Chromium engine would
    // record that load too.
    connect(m_browser.get(), &Browser::DocumentComplete, this, [this](const QString &url) {
        // While a read extracts, a load counts as the page moving on by itself; the load
        // showInBrowser() starts is masked by m_loadingForRead.
        if ((m_driver == Driver::Browser || m_readingInBrowser) && !m_loadingForRead)
            emit DocumentComplete(url);
    });
    connect(m_browser.get(), &Browser::readyStateChanged, this, [this] {
        if (m_driver == Driver::Browser)
            emit readyStateChanged();
    });
    connect(m_browser.get(), &Browser::pageUnreadable, this, [this](const QString &url, const QString &reason) {
        if (m_loadingForRead || m_driver == Driver::Http)
            m_browserFailed = true;  // read over HTTP instead
        else
            emit pageUnreadable(url, reason);
    });
    connect(m_browser.get(), &Browser::historyChanged, this, [this] {
        if (m_driver == Driver::Browser)
            emit historyChanged();
    });
    // While HTTP drives, nobody asked the browser for a file, so its download is cancelled without
    // being reported.
    connect(m_browser.get(), &Browser::FileDownload, this, [this](bool *cancel) {
        if (m_driver == Driver::Browser)
            emit FileDownload(cancel);
        else if (cancel)
            *cancel = true;
    });
    // The callback captures this and looks in m_answers, so it must not outlive this object; the
    // destructor clears it. Without a match it returns nullopt.
    m_browser->setAnswerSource([this](const QUrl &url) -> std::optional<FetchedAnswer> {
        const auto it = m_answers.constFind(documentOf(url));
        return it == m_answers.cend() ? std::nullopt : std::optional<FetchedAnswer>(*it);
    });
}

namespace {
// Whether the answer can be handed to the browser; a larger one it would request again.
bool fits(const FetchedPage &answer)
{
    return FetchedAnswer{answer.body, answer.contentType}.fitsDataAddress();
}
} // namespace

AutoBrowser::~AutoBrowser()
{
    // Members are destroyed in reverse order of declaration, so m_answers and m_reads go before
    // the two browsers. The callback is cleared and the signals are cut first, so that nothing a
    // browser does while it is destroyed reaches members already gone.
    m_browser->setAnswerSource({});
    m_http->disconnect(this);
    m_browser->disconnect(this);
}

Browser &AutoBrowser::driver() const
{
    if (m_driver == Driver::Browser)
        return *m_browser;
    return *m_http;
}

// Called before the HTTP browser is told to load, so that the reports of that load pass the driver
// checks in the constructor. Back, forward, stop and refresh stay with whichever browser drives.
void AutoBrowser::driveWithHttp()
{
    if (m_driver == Driver::Http)
        return;
    m_driver = Driver::Http;
    // What the browser showed is no longer the page HTTP shows.
    m_reads.shownInBrowser = false;
}

void AutoBrowser::newPage()
{
    // Closes the books on the page before: one that was never read is not counted at all.
    if (m_reads.overHttp || m_reads.inBrowser)
        m_learning.pageDone(m_reads.overHttp, m_reads.inBrowser);
    m_reads = PageReads();
    // A page read for nothing leaves m_lastKindsRead as it was, so the guess of what the next
    // pages will be read for survives pages merely passed through.
    if (m_kindsRead)
        m_lastKindsRead = std::exchange(m_kindsRead, 0);
}

QStringList AutoBrowser::report(bool oneLine)
{
    // This also forgets the ways chosen for the page shown; a later read of it would be decided
    // and counted anew.
    newPage();
    return m_learning.report(oneLine);
}

// --- navigation: the HTTP browser's ----------------------------------------------------------

void AutoBrowser::Navigate(const QString &url)
{
    driveWithHttp();
    m_http->Navigate(url);
}

int AutoBrowser::ReadyState() const
{
    return driver().ReadyState();
}

QString AutoBrowser::LocationURL() const
{
    return driver().LocationURL();
}

void AutoBrowser::setSilent(bool silent)
{
    m_http->setSilent(silent);
    m_browser->setSilent(silent);
}

int AutoBrowser::errorStatus() const
{
    return driver().errorStatus();
}

void AutoBrowser::GoHome()
{
    driveWithHttp();
    m_http->GoHome();
}

void AutoBrowser::GoSearch()
{
    driveWithHttp();
    m_http->GoSearch();
}

void AutoBrowser::GoBack()
{
    driver().GoBack();
}

void AutoBrowser::GoForward()
{
    driver().GoForward();
}

bool AutoBrowser::canGoBack() const
{
    return driver().canGoBack();
}

bool AutoBrowser::canGoForward() const
{
    return driver().canGoForward();
}

void AutoBrowser::Stop()
{
    driver().Stop();
}

void AutoBrowser::Refresh()
{
    driver().Refresh();
}

int AutoBrowser::lookahead() const
{
    return m_http->lookahead();
}

void AutoBrowser::hintUpcoming(const QStringList &urls)
{
    m_http->hintUpcoming(urls);
    // Kept because most answers may still be on their way: hintBrowser() goes through the same
    // list again whenever answerAheadCame fires.
    m_hints = urls;
    hintBrowser();
}

void AutoBrowser::hintBrowser()
{
    // Nothing is prepared when the browser loads nothing ahead, or when it is driving and its own
    // page must stay.
    if (m_browser->lookahead() == 0 || m_driver != Driver::Http)
        return;
    QStringList wanted;
    QHash<QUrl, FetchedAnswer> answers;
    QHash<QString, ScriptFingerprint> fingerprints;
    for (const QString &url : std::as_const(m_hints)) {
        const FetchedPage *answer = m_http->answerAhead(url);
        const QUrl target = documentOf(navigationTarget(url));
        // A page that was redirected is loaded at its visit, at the address it came from.
        if (!answer || answer->url.toString(true) != target.toString(QUrl::FullyEncoded))
            continue;
        const ReadLearning::Page page = pageOf(url, *answer, false);
        // Stored for pages without scripts too, so the next pass over the hints finds the
        // fingerprint in pageOf() and need not decode the body again.
        fingerprints.insert(page.address, page.fingerprint);
        if (!page.fingerprint.scripted)
            continue;
        bool needed = false;
        // Asks only about the kinds the last page was read for: with m_lastKindsRead at binary
        // 101, kinds 0 and 2 are tried. One that needs the browser is enough, and with no bits set
        // no page is loaded ahead.
        for (int kind = 0; kind < int(m_reads.ways.size()) && !needed; ++kind)
            needed = (m_lastKindsRead & (1u << kind))
                     && m_learning.wayFor(page, ReadKind(kind), fits(*answer)) != ReadLearning::Way::Http;
        if (!needed)
            continue;
        wanted.append(url);
        answers.insert(target, FetchedAnswer{answer->body, answer->contentType});
    }
    // Swapping in the new table drops the fingerprints of pages that are no longer hinted.
    m_fingerprints.swap(fingerprints);
    // The page shown keeps its answer: a read may still load it.
    if (const FetchedPage *shown = m_http->shownAnswer()) {
        const QUrl target = documentOf(navigationTarget(m_http->LocationURL()));
        answers.insert(target, FetchedAnswer{shown->body, shown->contentType});
    }
    // In place before the hint below, because the browser looks its answers up here when it starts
    // loading.
    m_answers.swap(answers);
    m_browser->hintUpcoming(wanted);
}

// Takes the fingerprint from the cheapest source: the one kept from the hints, then the text
// already decoded for the page shown, and only then a decoding of the body. An answer that is not
// a document keeps the default fingerprint.
ReadLearning::Page AutoBrowser::pageOf(const QString &url, const FetchedPage &answer, bool shown)
{
    ReadLearning::Page page;
    page.address = url;
    // The fragment is cut off, so "/a#x" and "/a#y" share one fingerprint and count as one page in
    // the learning.
    const qsizetype hash = page.address.indexOf(u'#');
    if (hash >= 0)
        page.address.truncate(hash);
    page.host = QUrl(page.address).host();
    const auto known = m_fingerprints.constFind(page.address);
    if (known != m_fingerprints.cend()) {
        page.fingerprint = *known;
    } else if (shown) {
        // The page shown: its text is decoded once, for every read over HTTP too.
        if (const std::optional<QString> source = m_http->pageSource())
            page.fingerprint = ScriptFingerprint::of(*source, page.address);
    } else if (answer.kind == FetchedPage::Kind::Document) {
        page.fingerprint = ScriptFingerprint::of(DocumentCharset::decode(answer.body, answer.contentType).text, page.address);
    }
    return page;
}

void AutoBrowser::setPoliteness(const PolitenessSettings &settings)
{
    m_http->setPoliteness(settings);
    // The browser requests a page itself only when its answer is too large to hand over.
    m_browser->setPoliteness(settings);
}

RobotsVerdict AutoBrowser::robotsVerdict(const QString &url)
{
    return m_http->robotsVerdict(url);
}

void AutoBrowser::setLearningSink(std::function<void(const QByteArray &)> sink)
{
    m_learning.setRecordSink(std::move(sink));
}

void AutoBrowser::resumeLearning(const QList<QByteArray> &records)
{
    m_learning.resume(records);
}

// --- reads -----------------------------------------------------------------------------------

QStringList AutoBrowser::links()
{
    return readFor(ReadKind::Links, [](Browser &browser) { return browser.links(); });
}

std::optional<QString> AutoBrowser::pageSource()
{
    // The optional travels as a list: an empty list means no source, while an empty source is a
    // list holding one empty string, so the two stay apart.
    const QStringList source = readFor(ReadKind::Source, [](Browser &browser) {
        const std::optional<QString> text = browser.pageSource();
        return text ? QStringList{*text} : QStringList();
    });
    return source.isEmpty() ? std::nullopt : std::optional<QString>(source.first());
}

std::optional<QString> AutoBrowser::pageText()
{
    const QStringList text = readFor(ReadKind::Text, [](Browser &browser) {
        const std::optional<QString> read = browser.pageText();
        return read ? QStringList{*read} : QStringList();
    });
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text.first());
}

const ReadLearning::Page &AutoBrowser::page()
{
    // Worked out at the first read and kept until newPage(); without an answer to show, it is an
    // empty page.
    if (!m_reads.page) {
        const FetchedPage *answer = m_http->shownAnswer();
        m_reads.page = answer ? pageOf(m_http->LocationURL(), *answer, true) : ReadLearning::Page();
    }
    return *m_reads.page;
}

ReadLearning::Way AutoBrowser::wayFor(ReadKind kind)
{
    // Decided once per page and kind, then kept even if a comparison changes the template's state.
    // A second read of a kind going both ways is compared again, but ReadLearning counts an
    // address that agreed only once.
    std::optional<ReadLearning::Way> &way = m_reads.ways[size_t(kind)];
    if (!way) {
        const FetchedPage *answer = m_http->shownAnswer();
        way = answer ? m_learning.wayFor(page(), kind, fits(*answer)) : ReadLearning::Way::Http;
    }
    return *way;
}

QStringList AutoBrowser::readFor(ReadKind kind, const std::function<QStringList(Browser &)> &extract)
{
    // The page may hold a filled form or the result of one, which HTTP never saw, so there is
    // nothing to choose or to learn here.
    if (m_driver == Driver::Browser)
        return extract(*m_browser);
    m_kindsRead |= 1u << int(kind);
    const ReadLearning::Way way = wayFor(kind);
    // The browser is loaded here only for Way::Browser; if that fails, the read falls back to
    // HTTP.
    if (way == ReadLearning::Way::Http || (way == ReadLearning::Way::Browser && !showInBrowser())) {
        m_reads.overHttp = true;
        return extract(*m_http);
    }
    if (way == ReadLearning::Way::Browser)
        return readInBrowser(extract);
    // Both ways: HTTP's first, so the browser's, which is used, is the last.
    std::optional<QStringList> overHttp;
    // An HTTP read that throws leaves overHttp empty, which counts below as a disagreement and
    // sends the template to the browser.
    try {
        overHttp = extract(*m_http);
    } catch (const EngineError &) {
        // Compared as a read that gave something else.
    }
    m_reads.overHttp = true;
    // With no browser read there is nothing to compare or learn. If the HTTP read threw before, it
    // is run again so that its error now reaches the caller.
    if (!showInBrowser())
        return overHttp ? *overHttp : extract(*m_http);
    const QStringList inBrowser = readInBrowser(extract);
    // Order counts as well: the same links in another order do not agree.
    const bool agreed = overHttp && *overHttp == inBrowser;
    m_learning.compared(page(), kind, agreed,
                        agreed ? QString() : ReadLearning::difference(overHttp.value_or(QStringList()), inBrowser));
    return inBrowser;
}

QStringList AutoBrowser::readInBrowser(const std::function<QStringList(Browser &)> &extract)
{
    m_reads.inBrowser = true;
    // The destructor clears the flag even when the read throws; left set, it would let the
    // browser's later loads through as news while HTTP drives.
    struct Reading {
        bool &flag;
        explicit Reading(bool &f) : flag(f) { flag = true; }
        ~Reading() { flag = false; }
    } reading(m_readingInBrowser);
    return extract(*m_browser);
}

// Loads the page at most once for all its reads and remembers failure too, so a page the browser
// cannot show is not tried again at each read. The call blocks, but events keep running meanwhile.
bool AutoBrowser::showInBrowser()
{
    if (m_reads.shownInBrowser)
        return m_reads.browserReadable;
    // Set before the load: the event loop below may run code that reads again, and that must not
    // start a second load.
    m_reads.shownInBrowser = true;
    const FetchedPage *answer = m_http->shownAnswer();
    if (!answer)
        return m_reads.browserReadable = false;
    const QUrl target = navigationTarget(m_http->LocationURL());
    m_answers.insert(documentOf(target), FetchedAnswer{answer->body, answer->contentType});
    // Cleared so that only a failure of this load decides the result; the pageUnreadable handler
    // sets it while the loop below waits.
    m_browserFailed = false;
    m_loadingForRead = true;
    m_browser->loadAfresh(target);
    // Any change of state ends the inner loop, so the state is tested again each time round. The
    // test after connecting avoids waiting for a signal that has already been sent.
    while (m_browser->ReadyState() != Browser::kReadyStateComplete) {
        QEventLoop loop;
        connect(m_browser.get(), &Browser::readyStateChanged, &loop, &QEventLoop::quit);
        if (m_browser->ReadyState() == Browser::kReadyStateComplete)
            break;
        loop.exec();
    }
    m_loadingForRead = false;
    m_reads.browserReadable = !m_browserFailed;
    return m_reads.browserReadable;
}

// --- forms -----------------------------------------------------------------------------------

// A page whose scripts may act on its form is filled and sent in the browser, which drives
// from then on; any other in the HTTP browser.
Browser &AutoBrowser::formBrowser()
{
    if (m_driver == Driver::Browser)
        return *m_browser;
    // Tested from cheap to costly: the page is loaded in the browser only if HTTP has an answer
    // and the page has scripts. When that load fails, the form is left to HTTP.
    if (!m_http->shownAnswer() || !page().fingerprint.scripted || !showInBrowser())
        return *m_http;
    // Switched only once the page stands loaded, so the controls that follow go to the same
    // browser and find the values already filled in.
    m_driver = Driver::Browser;
    return *m_browser;
}

void AutoBrowser::setFormControlValue(const QString &name, const QString &value)
{
    formBrowser().setFormControlValue(name, value);
}

void AutoBrowser::clickFormControl(const QString &name)
{
    formBrowser().clickFormControl(name);
}
