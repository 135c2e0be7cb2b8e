#pragma once

#include <optional>

struct ChangeReport;
class RunSession;
struct RunOptions;

// --changes STORE as gleanor-run shows it: the session's watch of the store as the options ask
// for it, and the report of a run as lines on stderr ("changes: ..."), written into --out
// (changes.tsv; with --changes-diff the diffs and changes.html) before the store is saved.
namespace ChangesOutput {

// Throws EngineError when the store cannot be used.
void openStore(RunSession &session, const RunOptions &options);
// The end of the run; returns true when the report lists a change. Throws EngineError when the
// store or the report cannot be written.
bool conclude(RunSession &session, const RunOptions &options, bool complete);

} // namespace ChangesOutput
