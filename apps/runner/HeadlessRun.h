#pragma once

struct RunOptions;
struct RunBoxes;

// Runs the loaded script against the browser --engine chooses, without a window, and writes the boxes.
// The application object must exist. Returns the exit status: 0 for a run that completed or
// was stopped, 1 when a command raised an error or the boxes or the change report could not be
// written, 2 when the change store cannot be used (nothing ran), 3 with --changes-exit when the
// change report lists a change.
int runHeadless(const RunOptions &options, RunBoxes &boxes);
