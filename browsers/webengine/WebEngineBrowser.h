#pragma once

#include "Browser.h"
#include "BrowserTimings.h"
#include "FetchedAnswer.h"
#include "ShownHistory.h"
#include "ShownPage.h"
#include "WebBrowserSettings.h"

#include <QTimer>
#include <QUrl>
#include <memory>
#include <vector>

class BackgroundLoad;
class RendererMemoryWatch;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class RequestPacer;
class SilentPage;

// The engine's browser on Qt WebEngine. It owns its page, in a private off-the-record profile
// (nothing of a crawl stays on disk, and two browsers share no cookies); a window shows the
// page with view->setPage(browser->page()).
//
// ReadyState is 1 from the moment Navigate starts a load until the load ends, then 4. A load
// ends when Chromium reports it finished or failed (DocumentComplete is sent with the address
// of the document, after redirects), when it was aborted (a download, Stop: no
// DocumentComplete, the page stays as it was), or when it runs longer than the page timeout:
// it is then stopped and reported complete like a failed page. A Navigate that starts no load
// (javascript:, mailto:, unknown schemes) leaves ReadyState at 4; a jump to another fragment of
// the page is busy only until the page's address has changed, and reports no document. The
// end of a load the page started itself (a form, a script) before Navigate never ends the wait
// for the load Navigate asked for, and the page may start no load of its own until that one
// has replaced its document.
//
// Lookahead: with settings.parallel = K > 1, up to K - 1 hinted addresses load in background
// pages of the same profile (never shown, silent, downloads refused, no pop-ups). A Navigate to
// one of them takes that page instead of loading the address again, and its load is reported as
// a fresh one would be, at that moment and in order: what has come already on the next turn of
// the event loop, the rest as it comes, timed from the Navigate. The page is shown (and
// shownPageChanged tells a view) once its document is there; until then the old page stays, as
// it would during a fresh load. A page loaded ahead whose address turned out a download is
// offered as a download then; one that was stopped is loaded afresh. Pages no longer hinted, and the page a visit
// replaced, serve the next background loads once their last load has ended: no page is freed
// before the browser, and no more than K + 1 are made.
//
// The page memory limit holds for each page; pages loaded ahead and pages let go also give way
// when the renderers together take more than their budget (see RendererMemoryWatch): such a page
// loaded ahead is loaded afresh by its visit, as without lookahead.
//
// Settle: with settings.settleMs > 0 the first document call on a page that has loaded (a read,
// or a form call) first lets the work the page's scripts started finish, at most settleMs from
// the end of its load (PageSettle); a page loaded ahead has been settling since its own load
// ended, so its visit seldom waits. Later calls on the same document go at once.
//
// A page that cannot be read is a page without a document (see Browser): a failed load, which
// shows Chromium's own error page; a load that timed out before its document arrived; a
// renderer that died; a document that does not answer a call within the document-call limit
// (the page timeout, at most 30 s). A renderer that does not answer is stuck in a script and is
// killed, so the next load starts a fresh one. A server's answer with an error status and a page
// of its own is the site's document, read as any other; errorStatus() tells its status.
class WebEngineBrowser : public Browser {
    Q_OBJECT
public:
    explicit WebEngineBrowser(const WebBrowserSettings &settings, QObject *parent = nullptr);
    ~WebEngineBrowser() override;

    QWebEnginePage *page() const;
    const WebBrowserSettings &settings() const { return m_settings; }
    const BrowserTimings &timings() const { return m_timings; }

    void Navigate(const QString &url) override;
    int ReadyState() const override { return m_shown.loading() ? kReadyStateLoading : kReadyStateComplete; }
    QString LocationURL() const override;
    void setSilent(bool silent) override;

    QStringList links() override;
    void setFormControlValue(const QString &name, const QString &value) override;
    void clickFormControl(const QString &name) override;
    std::optional<QString> pageSource() override;
    // Reads the page's links in the same document call, and a links() call that follows before
    // anything else happens (no other call, no load, no turn of the event loop: the crawl's next
    // step) answers with them: watching a crawl for changes costs it no second call a page.
    std::optional<QString> pageText() override;
    int errorStatus() const override { return m_shown.errorStatus(); }

    void GoHome() override;
    // Back and Forward walk the pages shown, in order, whichever page Chromium loaded each in (see
    // ShownHistory): the page gone to is loaded afresh in the page shown, as a Navigate to it.
    void GoBack() override;
    void GoForward() override;
    bool canGoBack() const override { return m_history.canGoBack(); }
    bool canGoForward() const override { return m_history.canGoForward(); }
    void Stop() override;
    void Refresh() override;
    void GoSearch() override;

    // Answers fetched already: each load of a document, shown or ahead, asks source first, and
    // an answer it gives is shown as the document at that address without requesting it again
    // (the page's scripts and styles, and what its scripts fetch, go out as usual). Its load is
    // reported, settled and read as a load from the network; no turn of its host is taken, since
    // no request for it goes out. An answer too large to hand over is requested (fitsDataAddress).
    void setAnswerSource(AnswerSource source) { m_answerSource = std::move(source); }
    // A load of target, as Navigate's, also where the page shows another fragment of target's
    // document (Navigate would jump within it): the document may have changed since.
    void loadAfresh(const QUrl &target);

    // Pages requested at once, the page timeout, the page memory limit and the settle bound, from
    // the next load on (the window's crawl settings).
    void setCrawlSettings(int parallel, int pageTimeoutMs, int pageMemoryMb, int settleMs);

    int lookahead() const override;
    void hintUpcoming(const QStringList &urls) override;
    // WebEngineBrowserPoliteness.cpp: robots.txt, each host's pace and the User-Agent.
    void setPoliteness(const PolitenessSettings &settings) override;
    RobotsVerdict robotsVerdict(const QString &url) override;
    QStringList backgroundAddresses() const;  // the addresses loading or loaded ahead, in order

    static constexpr int kReadyStateLoading = 1;
    // The longest a document call may take; a shorter page timeout shortens it.
    static constexpr int kDocumentCallLimitMs = 30000;
    // A page whose load timed out after its document arrived gets this long to answer, then
    // its renderer counts as stuck.
    static constexpr int kStuckProbeMs = 2000;
    // A load Chromium has not reported started by then never will (it refused the address).
    static constexpr int kStartGraceMs = 10000;
    // A page that replaces its document while it is read is read again up to this many times.
    static constexpr int kRereads = 8;
    int documentCallLimitMs() const;

signals:
    // The page now shown is another one (a page loaded ahead was taken): a view shows it.
    void shownPageChanged(QWebEnginePage *page);

private:
    SilentPage *makePage();
    void follow(SilentPage *page);
    void unfollow(SilentPage *page);
    // What Navigate does, for a new page or a step in the history.
    void go(const QString &url);
    void walk(const std::optional<QString> &url, const char *noPage);
    // A load or a jump Navigate asked for.
    void startLoad(const QUrl &target, ShownPage::Request request);

    // The shown page's events, told to m_shown; what it answers is done here.
    bool acceptNavigation(const QUrl &url, int type, bool isMainFrame);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onUrlChanged(const QUrl &url);
    void onDownloadRequested(QWebEngineDownloadRequest *download);
    void onPageTimeout();
    void onStartGraceOver();
    void onRendererEnded(int status);
    void onRendererOverLimit(QWebEnginePage *page);
    void onRendererOverBudget(QWebEnginePage *page);
    QList<QWebEnginePage *> expendablePages() const;  // loading ahead, or let go
    QString rendererEndReason() const;  // why the shown page's renderer ended
    // A load begins: what was read or queued before is not its own, and its page timeout runs.
    void beginLoad();
    // Stops Chromium's load (or drops the page loaded ahead whose load it is).
    void abortLoad();
    // The load is over; a report tells DocumentComplete (and pageUnreadable), none leaves the page as it was.
    void endLoad(const std::optional<ShownPage::Report> &report);
    void markUnreadable(const QString &url, const QString &reason);
    void killStuckRenderer();
    void installPacer();
    // Loads target in the shown page once its host's turn has come; the page timeout and the
    // start grace count from then. An answer fetched already is shown at once.
    void loadPaced(const QUrl &target);
    std::optional<FetchedAnswer> answerFor(const QUrl &target) const;

    // WebEngineBrowserDocument.cpp: the document calls.
    // The answer of a document call; nullopt when the page cannot be read.
    // A read (reread true) of a document that the page replaces meanwhile is made again once the
    // new one has come, up to kRereads times; a call that acts on the page is never repeated.
    std::optional<QVariant> documentCall(const QString &script, const QString &controlName = QString(),
                                         bool reread = false);
    // Links read along with the page's text, for the links() call that comes next, if it comes
    // before anything else has happened; nullopt otherwise.
    std::optional<QStringList> takeLinksReadWithText();
    // Before the first call on a document that has loaded: its scripts settle (PageSettle).
    void settleBeforeFirstCall();
    void installSettleWatch();  // in every page's documents while settleMs > 0
    bool ownLoadUnderWay() const;  // the page is loading a document of its own
    void awaitOwnLoad(int limitMs);
    void requireDocument() const;

    // WebEngineBrowserLookahead.cpp: the pages loaded ahead.
    // Shows a page loaded ahead for target; false when there is none fit to show.
    bool takeBackground(const QUrl &target);
    void onPendingProgress();
    void showPending(bool rendererGone = false);
    void dropPending();
    void showPage(SilentPage *page);
    SilentPage *sparePage(const QUrl &target);
    void retirePage(SilentPage *page);  // kept for a later background load

    WebBrowserSettings m_settings;
    QWebEngineProfile *m_profile = nullptr;
    SilentPage *m_page = nullptr;

    ShownPage m_shown;  // the load the engine waits for, and the document it reads
    ShownHistory m_history;  // the pages shown, for Back and Forward
    QTimer m_pageTimer;
    QTimer m_startGraceTimer;
    BrowserTimings m_timings;

    std::vector<std::unique_ptr<BackgroundLoad>> m_background;  // in hint order
    std::unique_ptr<BackgroundLoad> m_pending;  // taken by the visit under way, its document still to come
    std::vector<SilentPage *> m_sparePages;  // pages free for the next background loads
    int m_pagesMade = 0;  // at most K + 1
    QList<SilentPage *> m_allPages;      // every page made, for the memory watch
    RendererMemoryWatch *m_memoryWatch = nullptr;
    quint64 m_delivery = 0;             // tells a queued report whether its load is still the one

    struct LinksReadWithText {
        QStringList links;
        quint64 delivery;  // of the load that brought the document they came from
        const SilentPage *page;
    };
    std::optional<LinksReadWithText> m_linksReadWithText;
    quint64 m_linksReadWithTextSerial = 0;  // tells the turn's end which reading it ends

    RequestPacer *m_pacer = nullptr;
    AnswerSource m_answerSource;
    QStringList m_hints;  // the last hints, tried again when a host may take more
};
