/*
 * Builds one report by hand and checks the sentence summary() makes of it while fields are set in
 * turn. The steps share one object, so each expectation also depends on the assignments above it.
 */
#include "ChangeReport.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ChangeReport, TheSummarySaysWhatTheRunFoundAndWhatItCouldNotTell)
{
    ChangeReport r;
    r.pagesRead = 4;
    EXPECT_EQ(r.summary(), "first run: 4 pages remembered");
    r.pagesUnreadable = 2;
    EXPECT_EQ(r.summary(), "first run: 4 pages remembered, 2 could not be read");

    r.firstRun = false;
    // One day in seconds after the epoch, hence 1970-01-02T00:00:00Z in the sentences below.
    r.previousRun = 86400;
    r.pagesUnreadable = 0;
    EXPECT_EQ(r.summary(), "nothing changed since 1970-01-02T00:00:00Z (4 pages read)");
    // The counts come from the entries' kinds: two Gone entries give "2 gone".
    r.entries = {{ChangeEntry::Kind::Gone, "http://h/x", 0, {}, {}}, {ChangeEntry::Kind::Gone, "http://h/y", 0, {}, {}}};
    EXPECT_EQ(r.summary(), "0 changed, 0 new, 2 gone since 1970-01-02T00:00:00Z (4 pages read)");
    r.startPagesDiffer = true;
    r.ignoreChanged = true;
    EXPECT_EQ(r.summary(), "0 changed, 0 new, 2 gone since 1970-01-02T00:00:00Z (4 pages read); the start pages "
                           "differ from the last run's, so no page counts as gone; the ignored parts differ from the "
                           "last run's, so a page may count as changed this once");
}

} // namespace
