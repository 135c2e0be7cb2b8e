#include "HeadlessRun.h"

#include "AddressBox.h"
#include "BrowserChoice.h"
#include "ChangesOutput.h"
#include "Engine.h"
#include "EngineError.h"
#include "Progress.h"
#include "RunBoxes.h"
#include "RunLog.h"
#include "RunOptions.h"
#include "RunSession.h"
#include "StopSignals.h"

#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kBadUsage = 2;
constexpr int kChanged = 3;

void printError(const QString &message)
{
    std::fprintf(stderr, "error: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The window sends its browser home at start-up, before any run; so does the runner.
void waitForHomePage(Browser &browser, const Engine &engine)
{
    browser.GoHome();
    while (browser.ReadyState() != Browser::kReadyStateComplete && !engine.shuttingDown()) {
        QEventLoop loop;
        QObject::connect(&browser, &Browser::readyStateChanged, &loop, &QEventLoop::quit);
        QObject::connect(&engine, &Engine::shutdownRequested, &loop, &QEventLoop::quit);
        if (browser.ReadyState() == Browser::kReadyStateComplete || engine.shuttingDown())
            break;
        loop.exec();
    }
}

// GLEANOR_TIMING=1: where the run's time went, for finding what a crawl waits on.
void printTimings(const BrowserTimings &atStart, const BrowserTimings &atEnd, qint64 startupNs, qint64 runNs,
                  int pages)
{
    BrowserTimings t;
    t.loads = atEnd.loads - atStart.loads;
    t.loadNs = atEnd.loadNs - atStart.loadNs;
    t.committedLoads = atEnd.committedLoads - atStart.committedLoads;
    t.toCommitNs = atEnd.toCommitNs - atStart.toCommitNs;
    t.afterCommitNs = atEnd.afterCommitNs - atStart.afterCommitNs;
    t.documentCalls = atEnd.documentCalls - atStart.documentCalls;
    t.documentCallNs = atEnd.documentCallNs - atStart.documentCallNs;
    t.aheadStarted = atEnd.aheadStarted - atStart.aheadStarted;
    t.aheadTaken = atEnd.aheadTaken - atStart.aheadTaken;
    t.aheadTakenDone = atEnd.aheadTakenDone - atStart.aheadTakenDone;
    t.aheadLetGo = atEnd.aheadLetGo - atStart.aheadLetGo;
    t.settleChecks = atEnd.settleChecks - atStart.settleChecks;
    t.settleWaits = atEnd.settleWaits - atStart.settleWaits;
    t.settlesAtBound = atEnd.settlesAtBound - atStart.settlesAtBound;
    t.settleNs = atEnd.settleNs - atStart.settleNs;
    const double ms = 1e-6;
    const double other = double(runNs - t.loadNs - t.documentCallNs - t.settleNs) * ms;
    std::fprintf(stderr,
                 "timing: start-up %.0f ms; run %.0f ms for %d pages (%.1f pages/s)\n"
                 "timing: page loads %d, %.0f ms (%.2f ms each)\n"
                 "timing:   of those %d that replaced the document: %.2f ms until it was committed, %.2f ms "
                 "from then until complete\n"
                 "timing: document calls %d, %.0f ms (%.2f ms each)\n"
                 "timing: commands and recording %.0f ms (%.2f ms per page)\n",
                 double(startupNs) * ms, double(runNs) * ms, pages, runNs > 0 ? pages / (double(runNs) * 1e-9) : 0.0,
                 t.loads, double(t.loadNs) * ms, t.loads ? double(t.loadNs) * ms / t.loads : 0.0, t.committedLoads,
                 t.committedLoads ? double(t.toCommitNs) * ms / t.committedLoads : 0.0,
                 t.committedLoads ? double(t.afterCommitNs) * ms / t.committedLoads : 0.0, t.documentCalls,
                 double(t.documentCallNs) * ms, t.documentCalls ? double(t.documentCallNs) * ms / t.documentCalls : 0.0,
                 other, pages ? other / pages : 0.0);
    if (t.settleChecks > 0)
        std::fprintf(stderr, "timing: settle: %d first reads asked, %d of them waited for the page's scripts, %d until "
                             "the bound; %.0f ms (%.2f ms a page)\n",
                     t.settleChecks, t.settleWaits, t.settlesAtBound, double(t.settleNs) * ms,
                     pages ? double(t.settleNs) * ms / pages : 0.0);
    if (t.aheadStarted > 0)
        std::fprintf(stderr,
                     "timing: lookahead: %d pages requested ahead, %d of them taken by a visit (%d loaded by then), "
                     "%d let go for their memory\n",
                     t.aheadStarted, t.aheadTaken, t.aheadTakenDone, t.aheadLetGo);
}

// The job folder as the options name it; its script is known by the bytes of its file.
void openJob(RunSession &session, const RunOptions &options)
{
    QFile script(options.script);
    if (!script.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Cannot read file \"%1\". %2").arg(options.script, script.errorString()));
    session.openJob({options.jobDir, script.readAll(), options.restartJob, false});
}

} // namespace

int runHeadless(const RunOptions &options, RunBoxes &boxes)
{
    QElapsedTimer clock;
    clock.start();

    // Before the browser starts: a store or a job folder that cannot be used costs nothing, and
    // neither does a finished job.
    RunSession session(boxes.engineBoxes());
    try {
        if (!options.changesStore.isEmpty())
            ChangesOutput::openStore(session, options);
        if (!options.jobDir.isEmpty())
            openJob(session, options);
    } catch (const EngineError &e) {
        printError(e.message());
        return kBadUsage;
    }
    if (session.jobFinished()) {
        std::fprintf(stderr, "gleanor-run: the job in \"%s\" is finished; nothing to do (--restart begins it afresh)\n",
                     session.jobDir().toLocal8Bit().constData());
        return 0;
    }
    const bool job = session.hasJob();

    const std::unique_ptr<Browser> chosenBrowser = makeBrowser(options);
    Browser &browser = *chosenBrowser;
    MemoryAddressBox address;
    Engine &engine = session.makeEngine(address, browser);

    std::unique_ptr<Progress> progress;
    if (!options.quiet) {
        progress = std::make_unique<Progress>(boxes.result, stderr, ::isatty(STDERR_FILENO) == 1);
        QObject::connect(&engine, &Engine::pageVisited, [&](const QString &url) { progress->pageVisited(url); });
    }
    int pages = 0;
    QObject::connect(&engine, &Engine::pageVisited, [&pages] { ++pages; });
    // A page that cannot be read is no error, but the user hears of it, once per page; what
    // robots.txt kept the run from is told per site at its end.
    RunLog log;
    log.follow(browser);
    QObject::connect(&log, &RunLog::added, [&](const RunLog::Entry &entry) {
        if (progress)
            progress->note(entry.line);
        else
            std::fprintf(stderr, "%s\n", entry.line.toLocal8Bit().constData());
    });

    // Every box is written whatever happened; false when that failed (its message printed). A
    // job's script file is written back only when the job ends: it is how the job is known again.
    auto writeBoxes = [&](bool jobEnds) {
        try {
            RunOptions written = options;
            written.saveScript = options.saveScript && (!job || jobEnds);
            boxes.write(written);
            return true;
        } catch (const EngineError &e) {
            printError(e.message());
            return false;
        }
    };

    // Installed after the browser is up, so Chromium's start-up cannot take the handlers over.
    StopSignals stopSignals;
    bool stopAsked = false;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, [&] {
        stopAsked = true;
        engine.Stop();
        if (progress)
            progress->note(job ? QStringLiteral("stopping: the current line finishes, then the boxes are written "
                                                "(a second signal ends at once); the same command goes on with "
                                                "the job later")
                               : QStringLiteral("stopping: the current line finishes, then the boxes are written "
                                                "(a second signal ends at once)"));
    });
    QObject::connect(&stopSignals, &StopSignals::endRequested, [&](int signalNumber) {
        engine.requestShutdown();
        if (progress)
            progress->finish();
        writeBoxes(false);
        std::fflush(nullptr);
        ::_exit(128 + signalNumber);
    });
    // Start clears the stop flag: a stop asked for before the run must be asked again inside it.
    QObject::connect(&engine, &Engine::runStarted, [&] {
        if (stopAsked)
            engine.Stop();
    });

    // Crash safety for long runs: the boxes as they stand go into the --out folder now and then,
    // so a kill -9, the OOM killer or a power cut loses at most one interval.
    QTimer checkpoint;
    if (!options.outDir.isEmpty() && options.checkpointMs > 0 && !job) {
        QObject::connect(&checkpoint, &QTimer::timeout, [&] {
            try {
                boxes.writeFolder(options.outDir);
            } catch (const EngineError &e) {
                std::fprintf(stderr, "warning: no checkpoint written: %s\n", e.message().toLocal8Bit().constData());
            }
        });
        checkpoint.start(options.checkpointMs);
    }

    waitForHomePage(browser, engine);
    // After the home page, whose recording belongs to the run's start as the job saved it.
    try {
        if (session.restore() && !options.quiet)
            std::fprintf(stderr, "gleanor-run: the job in \"%s\" goes on where it was (its history box holds %d lines)\n",
                         session.jobDir().toLocal8Bit().constData(), int(boxes.history.count()));
        session.begin();
    } catch (const EngineError &e) {
        printError(e.message());
        return kBadUsage;
    }
    const qint64 startupNs = clock.nsecsElapsed();
    const BrowserTimings timingsAtStart = timingsOf(browser);

    int status = 0;
    try {
        session.run();
    } catch (const EngineError &e) {
        if (progress)
            progress->finish();
        printError(e.message());
        status = 1;
    } catch (const std::exception &e) {
        if (progress)
            progress->finish();
        printError(QString::fromLocal8Bit(e.what()));
        status = 1;
    }
    checkpoint.stop();
    const qint64 runNs = clock.nsecsElapsed() - startupNs;
    if (progress)
        progress->finish();
    log.runEnded();

    // Only a run that went through to its end is finished; a stopped or failed one is taken up
    // again by the same command.
    const bool complete = session.completed(status == 0 && !stopAsked);
    if (!writeBoxes(complete))
        status = 1;
    bool changed = false;
    if (session.watching()) {
        try {
            changed = ChangesOutput::conclude(session, options, complete);
        } catch (const EngineError &e) {
            printError(e.message());
            status = 1;
        }
    }
    // Last: a finished job has its boxes written and its store saved, however the process ends.
    try {
        session.endJob(complete && status == 0 ? RunSession::JobEnd::Finish : RunSession::JobEnd::Keep);
    } catch (const EngineError &e) {
        printError(e.message());
        status = 1;
    }
    if (changed && options.changesExit && status == 0)
        status = kChanged;
    // What the adaptive engine learned: on its own line(s), also with --quiet.
    for (const QString &line : learnedReport(browser, options.quiet))
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    if (qEnvironmentVariableIsSet("GLEANOR_TIMING"))
        printTimings(timingsAtStart, timingsOf(browser), startupNs, runNs, pages);
    return status;
}
