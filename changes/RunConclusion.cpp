/*
 * Ends a run in an order that lets an interrupted ending be repeated: compare, note, report files,
 * store.
 */
#include "RunConclusion.h"

namespace RunConclusion {

namespace {

// True when state is the one the run of record was saved as.
bool alreadySaved(const ChangeState &state, const RunRecord &record)
{
    return record.savedRuns != 0 && state.runs == record.savedRuns && state.lastRun == record.savedAt
           && state.startKey == record.startKey;
}

} // namespace

ChangeReport conclude(const QString &storePath, ChangeState &state, const RunRecord &record,
                      const ChangeComparison::Settings &settings, const Steps &steps)
{
    if (alreadySaved(state, record)) {
        if (steps.beforeSave)
            steps.beforeSave(state.lastReport);
        return state.lastReport;
    }
    const ChangeReport report = ChangeComparison::apply(state, record, settings);
    // The comparison must come first, because the note takes its run number and time from the
    // state. If the note says run 5 and the store is still at run 4, they do not match and the run
    // is compared again.
    if (steps.keepNote)
        steps.keepNote(RunRecord::savedEntry(state.runs, state.lastRun));
    if (steps.beforeSave)
        steps.beforeSave(report);
    ChangeStore::save(storePath, state);
    return report;
}

} // namespace RunConclusion
