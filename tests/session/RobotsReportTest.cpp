// The warnings gleanor-run prints at the end of a run about what robots.txt kept it from.

#include "QtPrinters.h"
#include "RobotsReport.h"

#include <gtest/gtest.h>

namespace {

TEST(RobotsReportTest, OneWarningPerSiteCountingEachAddressOnce)
{
    RobotsReport report;
    EXPECT_TRUE(report.warnings().isEmpty());
    const QString closed = QStringLiteral("its robots.txt could not be read (the server answered 503), so the site "
                                          "counts as closed for now");
    // The engine asks about a refused address again on every pass.
    for (int pass = 0; pass < 3; ++pass) {
        report.refused("http://b.test/x", "http://b.test/robots.txt", "disallowed by its robots.txt");
        report.refused("http://a.test:8080/1", "http://a.test:8080/robots.txt", closed);
        report.refused("http://b.test/y?z=1", "http://b.test/robots.txt", "disallowed by its robots.txt");
    }
    EXPECT_EQ(report.warnings(),
              (QStringList{"warning: 2 addresses of http://b.test not visited: disallowed by its robots.txt",
                           "warning: 1 address of http://a.test:8080 not visited: " + closed}));
}

} // namespace
