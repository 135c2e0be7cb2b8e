/*
 * Ties the session's change watch to the command line: openStore passes the options on, and
 * conclude ends the watch, has the report files written and prints the outcome on stderr.
 */
#include "ChangesOutput.h"

#include "ChangeReportFiles.h"
#include "RunOptions.h"
#include "RunSession.h"

#include <cstdio>

namespace {

void printLine(const QString &text)
{
    std::fprintf(stderr, "changes: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

namespace ChangesOutput {

void openStore(RunSession &session, const RunOptions &options)
{
    RunSession::WatchPlan plan;
    plan.storePath = options.changesStore;
    plan.ignorePatterns = options.changesIgnore;
    plan.keepTexts = options.changesDiff;
    session.openStore(plan);
}

bool conclude(RunSession &session, const RunOptions &options, bool complete)
{
    // The files are written from inside session.conclude, through this callback; without --out it
    // does nothing.
    const std::optional<ChangeReport> report = session.conclude(complete, [&options](const ChangeReport &r) {
        if (!options.outDir.isEmpty())
            ChangeReportFiles::write(options.outDir, r, options.changesDiff);
    });
    if (!report) {
        printLine(QStringLiteral("the run did not complete, so it counts as no run: the store is left as it was"));
        return false;
    }
    // The summary is printed either way; the single entries follow only without --out, as no
    // report file lists them then.
    printLine(report->summary());
    if (options.outDir.isEmpty())
        for (const ChangeEntry &e : report->entries)
            printLine(QStringLiteral("%1 %2%3").arg(ChangeReport::kindName(e.kind), e.address,
                                                    e.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.detail)));
    return report->anyChange();
}

} // namespace ChangesOutput
