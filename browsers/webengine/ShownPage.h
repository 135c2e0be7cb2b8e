#pragma once

#include "BrowserTimings.h"

#include <QElapsedTimer>
#include <QString>
#include <QUrl>
#include <optional>

// The page WebEngineBrowser shows, as the engine sees it: the load the engine waits for, and the
// document it reads. It is told what happens to the page (Navigate, Chromium's reports, the
// timers, the renderer's end), decides what each event means and answers; the browser does what
// the answer says (reports, timers, Chromium's page). It knows no QWebEnginePage, so every
// transition is tested without Chromium.
//
// Each transition assigns the state once. What a load needs besides (its address, how far it has
// come, the reports of another load that are not its own) is kept with it and made afresh when a
// load begins, so nothing of one load is left over for the next.
//
// Letting the page's scripts settle is no state of its own: a load ends and is reported as before,
// and the browser's first document call on the new document settles it (SilentPage keeps its
// clock), so nothing of the load's reporting waits for it.
class ShownPage {
public:
    enum class State {
        Idle,           // no load under way: ReadyState 4
        OwnNavigation,  // the page sent itself elsewhere (a link, a form, a script), and Chromium has
                        // not reported that load started: still ReadyState 4
        Asked,          // a load Navigate asked for: ReadyState 1 until it ends
        Jump,           // a jump Navigate asked for, to another fragment of the document shown: busy
                        // until the address shows it (Chromium reports no load for it)
        TakenAhead,     // Navigate took a page loaded ahead, whose document has yet to come; the
                        // page shown is on its way out, and its events are not the visit's
        Own,            // a load the page started itself: ReadyState 1 until it ends
    };

    // What the page shown holds for the engine's document calls.
    enum class Document {
        None,        // nothing yet: a document call is an error
        Readable,    // errorStatus() tells whether the site sent it with an error status
        Suspect,     // its load timed out after it arrived: its renderer may be stuck in a script
        Unreadable,  // a page without a document, told once (pageUnreadable)
    };

    struct Load {
        QUrl url;                // its address (Chromium's, once started), for a timeout's report
        bool started = false;    // Chromium reported it started
        bool committed = false;  // its document has replaced the old one
        QUrl jumpTarget = {};    // Jump: the address that ends it
        QUrl superseded = {};    // a load of the page's own under way when Navigate asked for this
                                 // one: its start and end are not this load's
    };

    // How a load ended, for DocumentComplete and pageUnreadable.
    struct Report {
        QString completedUrl;
        QString unreadableReason = {};  // empty: the document can be read
        int errorStatus = 0;       // the HTTP error status the site's own page came with
        bool suspect = false;      // it timed out after its document arrived
    };

    State state() const { return m_state; }
    const Load &load() const { return m_load; }
    Document document() const { return m_document; }
    bool loading() const { return m_state != State::Idle && m_state != State::OwnNavigation; }
    // A document of the page's own is on its way (not counting what Chromium says of the page).
    bool ownLoadUnderWay() const { return m_state == State::Own || m_state == State::OwnNavigation; }
    int errorStatus() const { return m_document == Document::Unreadable ? 0 : m_errorStatus; }
    bool rendererGone() const { return m_rendererGone; }
    // Why the renderer is being ended (its memory); empty: it just ended.
    const QString &rendererEndReason() const { return m_rendererEndReason; }
    // Chromium has yet to report the end of a load stopped here.
    bool staleEndDue() const { return m_staleEndDue; }

    // --- the load ---

    enum class Request {
        Load,   // a load in the page shown
        Jump,   // a jump within it
        Ahead,  // the page loaded ahead for the address is taken (Chromium reported its start there)
    };
    // Navigate asked for target.
    void navigate(const QUrl &target, Request request);

    enum class Mover {
        Browser,   // typed, back or forward, reload: the browser's own loads
        Redirect,  // a server's redirect
        Page,      // a link, a form, a script
    };
    // Whether the main frame may go to url. A navigation of the page's own is refused while a load
    // Navigate asked for has not replaced the document: the old page must not displace it.
    bool acceptNavigation(const QUrl &url, Mover mover);

    enum class Start {
        Ignored,    // not this load's: the start of a load it superseded
        Began,      // a load of the page's own: timed from here
        Continued,  // the load under way goes on, at url now
    };
    Start loadStarted(const QUrl &url);

    enum class End {
        Ignored,   // the end of a load that is over already, or that the one under way superseded
        Stopped,   // aborted (a download, the page itself): over without a document, the page unchanged
        Finished,  // finished or failed: over, with a document to report
    };
    End loadEnded(const QUrl &url, bool stopped);

    // The page's address changed; true when that ends the load (a jump has landed).
    bool urlChanged(const QUrl &url);

    // The browser stops Chromium's load: its report of the end, which follows, is then not news.
    void stopping(bool pageLoading);
    // The start grace is over: true when the load never started and never will.
    bool neverStarted(bool pageLoading) const;
    // A download was asked for in the page shown: true when that is how its load ended.
    bool endedAsDownload(bool pageLoading) const;

    // The page loaded ahead for the visit is shown: its document has come (and with it, when the
    // load has ended, its renderer may be gone).
    void aheadShown(const QUrl &loadUrl, bool rendererGone = false);
    // The page loaded ahead cannot serve the visit: the page shown loads the address afresh.
    void aheadUnusable();

    // The load is over: with a report (its document, or a page that cannot be read) or without (no
    // document, the page as it was). Its time goes to timings.
    void finish(const std::optional<Report> &report, BrowserTimings &timings);

    // --- the renderer and the document ---

    enum class RendererEnd {
        Nothing,       // no document lost that the engine is told of
        DocumentLost,  // the document shown cannot be read any more
        LoadOver,      // the load under way is over, reported like a failed page
    };
    RendererEnd rendererEnded();
    // The renderer is being ended for this reason (its memory).
    void setRendererEndReason(const QString &reason) { m_rendererEndReason = reason; }

    // The document cannot be read: true the first time, when the engine is to be told.
    bool markUnreadable();
    // The document answered a call: it is not stuck.
    void answered();
    // Navigate asks a suspect page first whether its renderer is stuck: true when it was suspect.
    bool takeSuspicion();

private:
    State m_state = State::Idle;
    Load m_load;
    Document m_document = Document::None;
    int m_errorStatus = 0;
    bool m_rendererGone = false;  // the renderer died and no load has started since
    QString m_rendererEndReason;
    bool m_staleEndDue = false;
    QElapsedTimer m_clock;  // since the load began; a Navigate during a load keeps its time
    qint64 m_commitNs = 0;  // when its document came
};
