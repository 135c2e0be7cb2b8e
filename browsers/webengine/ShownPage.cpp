#include "ShownPage.h"

void ShownPage::navigate(const QUrl &target, Request request)
{
    if (!loading())
        m_clock.start();
    Load load;
    load.url = target;
    load.started = request == Request::Ahead;  // the page loaded ahead keeps track of its own start
    if (request == Request::Jump)
        load.jumpTarget = target;
    // A load the page started itself (a form, a script) may still be under way: its end must not
    // be taken for the end of this one.
    if (ownLoadUnderWay())
        load.superseded = m_load.url;
    m_load = load;
    m_state = request == Request::Jump ? State::Jump : request == Request::Ahead ? State::TakenAhead : State::Asked;
}

bool ShownPage::acceptNavigation(const QUrl &url, Mover mover)
{
    if (mover == Mover::Browser || (mover == Mover::Redirect && loading()))
        return true;  // a redirect of the load under way; with none, the page sends itself on
    const bool asked = m_state == State::Asked || m_state == State::Jump || m_state == State::TakenAhead;
    if (asked && !m_load.committed)
        return false;
    if (!loading()) {
        Load load;
        load.url = url;
        m_load = load;
        m_state = State::OwnNavigation;
    }
    return true;
}

ShownPage::Start ShownPage::loadStarted(const QUrl &url)
{
    if (m_state == State::TakenAhead)
        return Start::Ignored;
    const bool asked = m_state == State::Asked || m_state == State::Jump;
    if (asked && !m_load.started && !m_load.superseded.isEmpty() && url == m_load.superseded)
        return Start::Ignored;  // the page's own load, reported after Navigate asked for another
    m_staleEndDue = false;
    m_rendererGone = false;  // a load starts a new renderer if need be
    m_rendererEndReason.clear();
    if (loading()) {
        // A load Navigate started keeps the time it started with.
        m_load.started = true;
        m_load.url = url;
        return Start::Continued;
    }
    m_clock.start();
    Load load;
    load.url = url;
    load.started = true;
    m_load = load;
    m_state = State::Own;
    return Start::Began;
}

ShownPage::End ShownPage::loadEnded(const QUrl &url, bool stopped)
{
    if (m_state == State::TakenAhead)
        return End::Ignored;
    if (m_staleEndDue) {
        m_staleEndDue = false;
        // The end of a load this browser ended itself (Stop, a timeout, a dead renderer) must not
        // end the load asked for since; Chromium may also have folded that one into the old one
        // and report only its end.
        if (!(loading() && url == m_load.url))
            return End::Ignored;
    }
    const bool asked = m_state == State::Asked || m_state == State::Jump;
    if (asked && !m_load.superseded.isEmpty() && url == m_load.superseded
        && !(m_load.started && url == m_load.url)) {
        m_load.superseded.clear();
        return End::Ignored;
    }
    if (stopped && m_state == State::Asked && !m_load.started && !m_load.retried && url == m_load.url) {
        m_load.retried = true;
        return End::Retry;
    }
    if (stopped)
        return loading() ? End::Stopped : End::Ignored;
    m_rendererGone = false;  // a document was loaded, so a renderer holds it
    return End::Finished;
}

bool ShownPage::urlChanged(const QUrl &url)
{
    if (url.isEmpty() || m_state == State::TakenAhead)
        return false;
    if (m_document == Document::None)
        m_document = Document::Readable;
    if (loading() && !m_load.committed) {
        m_load.committed = true;
        m_commitNs = m_clock.nsecsElapsed();
    }
    return m_state == State::Jump && url == m_load.jumpTarget;
}

void ShownPage::stopping(bool pageLoading)
{
    // A load in a page loaded ahead goes with its page.
    m_staleEndDue = m_state != State::TakenAhead && (m_load.started || pageLoading);
}

bool ShownPage::neverStarted(bool pageLoading) const
{
    return loading() && !m_load.started && !pageLoading;
}

bool ShownPage::endedAsDownload(bool pageLoading) const
{
    // Chromium reports the load that turned into a download as stopped, but not always first. A
    // download request that comes once the next Navigate has asked for another load (not started
    // yet, or the page loaded ahead's) is the old load's, and does not end that one.
    return loading() && m_state != State::TakenAhead && m_load.started && !pageLoading;
}

void ShownPage::aheadShown(const QUrl &loadUrl, bool rendererGone)
{
    m_staleEndDue = false;
    m_rendererGone = rendererGone;
    m_rendererEndReason.clear();
    if (m_document != Document::None)
        m_document = Document::Readable;
    Load load;
    load.url = loadUrl;
    load.started = true;
    load.committed = true;
    m_load = load;
    m_commitNs = m_clock.nsecsElapsed();
    m_state = State::Asked;
}

void ShownPage::aheadUnusable()
{
    m_load.started = false;
    m_state = State::Asked;
}

void ShownPage::finish(const std::optional<Report> &report, BrowserTimings &timings)
{
    if (loading()) {
        const qint64 ns = m_clock.nsecsElapsed();
        ++timings.loads;
        timings.loadNs += ns;
        if (m_load.committed) {
            ++timings.committedLoads;
            timings.toCommitNs += m_commitNs;
            timings.afterCommitNs += ns - m_commitNs;
        }
    }
    m_load = Load();
    m_state = State::Idle;
    if (!report)
        return;
    m_errorStatus = report->errorStatus;
    m_document = !report->unreadableReason.isEmpty() ? Document::Unreadable
                 : report->suspect                  ? Document::Suspect
                                                    : Document::Readable;
}

ShownPage::RendererEnd ShownPage::rendererEnded()
{
    m_rendererGone = true;
    if (m_state == State::TakenAhead)
        return RendererEnd::Nothing;  // the page shown is about to be replaced: the visit's load is not its own
    if (!loading())
        return m_document != Document::None ? RendererEnd::DocumentLost : RendererEnd::Nothing;
    m_staleEndDue = m_load.started;
    return RendererEnd::LoadOver;
}

bool ShownPage::markUnreadable()
{
    if (m_document == Document::Unreadable)
        return false;
    m_document = Document::Unreadable;
    return true;
}

void ShownPage::answered()
{
    if (m_document == Document::Suspect)
        m_document = Document::Readable;
}

bool ShownPage::takeSuspicion()
{
    if (m_document != Document::Suspect)
        return false;
    m_document = Document::Readable;
    return true;
}
