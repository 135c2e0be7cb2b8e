#pragma once

#include "Browser.h"
#include "BrowserTimings.h"
#include "WebBrowserSettings.h"

#include <QElapsedTimer>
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
    int ReadyState() const override { return m_loading ? kReadyStateLoading : kReadyStateComplete; }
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
    int errorStatus() const override { return m_unreadable ? 0 : m_errorStatus; }

    void GoHome() override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    void GoSearch() override;

    // Pages requested at once, the page timeout and the page memory limit, from the next load on
    // (the window's crawl settings).
    void setCrawlSettings(int parallel, int pageTimeoutMs, int pageMemoryMb);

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
    // Shows a page loaded ahead for target; false when there is none fit to show.
    bool takeBackground(const QUrl &target);
    void onPendingProgress();
    void showPending();
    void dropPending();
    void showPage(SilentPage *page);
    SilentPage *sparePage(const QUrl &target);
    void retirePage(SilentPage *page);  // kept for a later background load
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
    bool acceptNavigation(const QUrl &url, int type, bool isMainFrame);
    void beginLoad(const QUrl &url);
    void abortLoad();
    // report: the load produced a document (DocumentComplete); unreadableReason: it cannot be
    // read; suspect: it timed out after its document arrived; errorStatus: the site's page came
    // with that HTTP error status.
    void endLoad(const QString &completedUrl, bool report, const QString &unreadableReason = QString(),
                 bool suspect = false, int errorStatus = 0);
    void markUnreadable(const QString &url, const QString &reason);
    void killStuckRenderer();
    // The answer of a document call; nullopt when the page cannot be read.
    // A read (reread true) of a document that the page replaces meanwhile is made again once the
    // new one has come, up to kRereads times; a call that acts on the page is never repeated.
    std::optional<QVariant> documentCall(const QString &script, const QString &controlName = QString(),
                                         bool reread = false);
    // Links read along with the page's text, for the links() call that comes next, if it comes
    // before anything else has happened; nullopt otherwise.
    std::optional<QStringList> takeLinksReadWithText();
    bool ownLoadUnderWay() const;  // the page is loading a document of its own
    void awaitOwnLoad(int limitMs);
    void requireDocument() const;
    void installPacer();
    // Loads target in the shown page once its host's turn has come; the page timeout and the
    // start grace count from then.
    void loadPaced(const QUrl &target);

    WebBrowserSettings m_settings;
    QWebEngineProfile *m_profile = nullptr;
    SilentPage *m_page = nullptr;

    bool m_loading = false;
    bool m_started = false;   // Chromium reported the current load started
    bool m_committed = false; // the current load's document has replaced the old one
    bool m_asked = false;     // the current load is one Navigate asked for
    qint64 m_commitNs = 0;    // when, on m_loadClock
    bool m_abortReportDue = false;  // Chromium has yet to report the end of a load stopped here
    QUrl m_sameDocumentTarget;  // a fragment jump under way ends when the page shows this
    QUrl m_superseded;        // a load of the page's own under way when Navigate asked for another
    QUrl m_pageNavigation;    // a navigation of the page's own accepted, not yet started
    bool m_hasDocument = false;
    bool m_rendererGone = false;  // the page's renderer died and no load has started since
    bool m_unreadable = false;    // the document shown cannot be read (reported once)
    bool m_suspect = false;       // its load timed out after it arrived: it may be stuck
    int m_errorStatus = 0;        // the HTTP error status it came with (errorStatus())
    QUrl m_loadUrl;           // the address of the current load, for a timeout's report
    QTimer m_pageTimer;
    QTimer m_startGraceTimer;
    QElapsedTimer m_loadClock;
    BrowserTimings m_timings;

    std::vector<std::unique_ptr<BackgroundLoad>> m_background;  // in hint order
    std::unique_ptr<BackgroundLoad> m_pending;  // taken by the visit under way, its document still to come
    std::vector<SilentPage *> m_sparePages;  // pages free for the next background loads
    int m_pagesMade = 0;  // at most K + 1
    QList<SilentPage *> m_allPages;      // every page made, for the memory watch
    RendererMemoryWatch *m_memoryWatch = nullptr;
    QString m_memoryVerdict;  // the shown page's renderer was ended for its memory: the reason
    quint64 m_delivery = 0;             // tells a queued report whether its load is still the one

    struct LinksReadWithText {
        QStringList links;
        quint64 delivery;  // of the load that brought the document they came from
        const SilentPage *page;
    };
    std::optional<LinksReadWithText> m_linksReadWithText;
    quint64 m_linksReadWithTextSerial = 0;  // tells the turn's end which reading it ends

    RequestPacer *m_pacer = nullptr;
    QStringList m_hints;  // the last hints, tried again when a host may take more
};
