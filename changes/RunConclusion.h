#pragma once

#include "ChangeComparison.h"
#include "ChangeReport.h"
#include "ChangeStore.h"
#include "RunRecord.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The end of a complete run: its record compared with the state of the store at storePath, and
// the new state saved there.
//
// A run kept in a job folder can be killed after the store was saved and before the job was
// marked finished; resumed, it would compare the run with itself and report nothing. So a job
// keeps a note first (keepNote, which must make it durable before it returns), and a record that
// carries the note of a save the state already holds is not compared again: the state's report of
// that run is the report, and the store is left as it is.
namespace RunConclusion {

struct Steps {
    std::function<void(const QByteArray &)> keepNote;     // a job's; empty without one
    std::function<void(const ChangeReport &)> beforeSave; // the report's files, which go first
};

// Throws EngineError when the store or the report cannot be written.
ChangeReport conclude(const QString &storePath, ChangeState &state, const RunRecord &record,
                      const ChangeComparison::Settings &settings, const Steps &steps = {});

} // namespace RunConclusion
