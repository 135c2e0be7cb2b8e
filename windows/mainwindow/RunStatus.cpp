/*
 * Keeps the counters of a run and turns them into one line of text on a label. Signal handlers and
 * public calls change a few fields and then call refresh(), which builds the whole line anew from
 * the fields. The counters are cleared when an outermost run starts and not when it ends, so the
 * idle text can still report them. Failures, pauses and a resumable run are told by the owner
 * through the public calls.
 */
#include "RunStatus.h"

#include "Box.h"
#include "Browser.h"
#include "ElidedLabel.h"
#include "Engine.h"


RunStatus::RunStatus(Engine &engine, Box &result, ElidedLabel *label, QObject *parent)
    : QObject(parent), m_engine(engine), m_result(result), m_label(label)
{
    // The depth already includes the run that is starting, so 1 means the outermost one.
    connect(&engine, &Engine::runStarted, this, [this] {
        if (m_engine.runDepth() == 1) {  // a nested run continues the count of the outer one
            m_pages = 0;
            m_line = -1;
            m_unreadable = 0;
            m_lastUnreadable.clear();
            m_keptOut.clear();
        }
        refresh();
    });
    connect(&engine, &Engine::lineStarted, this, [this](int line) {
        m_line = line;
        refresh();
    });
    connect(&engine, &Engine::pageVisited, this, [this] {
        ++m_pages;
        refresh();
    });
    connect(&engine.browser(), &Browser::pageUnreadable, this, [this](const QString &url, const QString &reason) {
        ++m_unreadable;
        m_lastUnreadable = url + QStringLiteral(": ") + reason;
        refresh();
    });
    connect(&engine.browser(), &Browser::refusedByRobots, this, [this](const QString &url) {
        if (m_engine.runDepth() == 0)
            return;  // asked outside a run: nothing was kept from one
        // The set drops repeats: three refusals of one address count as one, and only the first of
        // them redraws the label.
        const qsizetype before = m_keptOut.size();
        m_keptOut.insert(url);
        if (m_keptOut.size() != before)
            refresh();
    });
    // The depth has already gone down here, so 0 means that the outermost run ended. The end of a
    // nested run leaves the outcome and the pause as they are.
    connect(&engine, &Engine::runFinished, this, [this] {
        if (m_engine.runDepth() == 0) {
            m_outcome = m_engine.StopRequested ? Outcome::Stopped : Outcome::Finished;
            m_paused = false;
        }
        refresh();
    });
    refresh();
}

void RunStatus::runFailed()
{
    if (m_engine.runDepth() == 0)
        m_outcome = Outcome::Failed;
    refresh();
}

// The pause comes before the line runs, so the line is taken from the caller.
void RunStatus::pausedAt(int line)
{
    m_paused = true;
    m_line = line;
    refresh();
}

void RunStatus::resumed()
{
    m_paused = false;
    refresh();
}

void RunStatus::runResumable()
{
    m_outcome = Outcome::Resumable;
    refresh();
}

QString RunStatus::text() const
{
    const int results = m_result.count();
    QString counts = (m_pages == 1 ? QStringLiteral("1 page visited") : QStringLiteral("%1 pages visited").arg(m_pages))
                     + (results == 1 ? QStringLiteral(" | 1 result") : QStringLiteral(" | %1 results").arg(results));
    if (m_unreadable > 0)
        counts += QStringLiteral(" | %1 could not be read, the last: %2").arg(m_unreadable).arg(m_lastUnreadable);
    if (!m_keptOut.isEmpty())
        counts += QStringLiteral(" | %1 kept out by robots.txt").arg(m_keptOut.size());
    // The outcome of an earlier run is still stored while a new one is going, so the depth is
    // asked first.
    if (m_engine.runDepth() > 0) {
        const QString line = m_line < 0 ? QStringLiteral("starting")
                                        : QStringLiteral("line %1 of %2").arg(m_line + 1).arg(m_engine.boxes().script.count());
        // counts can hold an address with a sequence such as %20, which arg() would take for a
        // place marker. It is therefore filled in last here, and in one pass with the line below.
        if (m_paused)
            return QStringLiteral("Paused before line %1 of %2 (F10 Step, F5 Continue) | %3")
                .arg(m_line + 1)
                .arg(m_engine.boxes().script.count())
                .arg(counts);
        return QStringLiteral("Running: %1 | %2").arg(line, counts);
    }
    switch (m_outcome) {
    case Outcome::None:
        // Unreadable pages are counted outside a run too, so there can be something to report
        // before any run has ended.
        return m_unreadable > 0 ? QStringLiteral("Idle | %1").arg(counts) : QStringLiteral("Idle");
    case Outcome::Finished:
        return QStringLiteral("Idle: the run finished | %1").arg(counts);
    case Outcome::Stopped:
        return QStringLiteral("Idle: the run was stopped | %1").arg(counts);
    case Outcome::Failed:
        return QStringLiteral("Idle: the run ended with an error | %1").arg(counts);
    case Outcome::Resumable:
        return QStringLiteral("Idle: the last run is back, Start goes on where it was");
    }
    return QString();
}

void RunStatus::refresh()
{
    m_label->setText(text());
}
