#pragma once

#include "ChangeReport.h"
#include "ChangeStore.h"
#include "PageChecksum.h"
#include "RunRecord.h"

// Compares a complete run with the state its store kept of the last one, and turns the state
// into the new one. A page is new when the store did not know it, changed when its checksum
// differs, and gone when the last run read it and this one, started from the same pages, did not
// reach it or could not read it. A first run reports nothing.
//
// The new state keeps every page this run read (first seen and last changed carried over), and
// drops the pages it did not read; from other start pages it keeps them, unreported.
namespace ChangeComparison {

struct Settings {
    qint64 now = 0;                         // when the run ended, seconds since the epoch
    const PageChecksum *checksum = nullptr; // the ignored parts this run used
    bool keepTexts = false;                 // the new state keeps each page's text
};

ChangeReport apply(ChangeState &state, const RunRecord &run, const Settings &settings);

} // namespace ChangeComparison
