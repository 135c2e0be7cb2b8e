#pragma once

#include "ChangeReport.h"

#include <QString>

// A report as files in a folder, for a cron job to mail or publish:
//   changes.tsv   kind, address, when, detail: one line per change under a header line
//   diffs/*.diff  the unified diff of each changed page's text (withDiffs)
//   changes.html  the whole report on one page, diffs included (withDiffs)
// Each file is replaced whole; the diffs and the page of an earlier report are removed.
namespace ChangeReportFiles {

// Throws EngineError naming the file that could not be written.
void write(const QString &folder, const ChangeReport &report, bool withDiffs);

// The diff file of a changed page, relative to the folder: diffs/<readable address>-<hash>.diff.
QString diffFileName(const QString &address);
// The report as one HTML page.
QString html(const ChangeReport &report);

} // namespace ChangeReportFiles
