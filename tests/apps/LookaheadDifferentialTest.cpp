// Lookahead must not change what a crawl collects: the same scripts with --parallel 1 (one page
// at a time) and with pages requested ahead fill the same boxes, on the crawl benchmark's site,
// on sites kept in by filters, and with either engine.

#include "DifferentialRun.h"
#include "TestSite.h"
#include "CrawlSite.h"

#include <gtest/gtest.h>

namespace {

QStringList harvest(const QString &start, int depth)
{
    return {QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(start), "ExtractEMailsToResult", "ExtractLinksToFollow",
            QStringLiteral("FollowAllLinksInFollow \"%1\"").arg(depth), "ExtractEMailsToResult",
            "FollowAllLinksInFollowEnd"};
}

class LookaheadDifferentialTest : public testing::TestWithParam<const char *> {
protected:
    void expectSame(const QStringList &script, const QStringList &extra = {})
    {
        const QStringList engine = {"--engine", QString::fromUtf8(GetParam())};
        expectSameBoxes(script, engine + QStringList{"--parallel", "1"}, engine + QStringList{"--parallel", "4"}, extra);
    }
};

TEST_P(LookaheadDifferentialTest, TheCrawlBenchmarksSite)
{
    CrawlSite site(300);
    expectSame(harvest(site.indexUrl(), 1));
}

TEST_P(LookaheadDifferentialTest, ASiteKeptInByFiltersWithLinksElsewhere)
{
    CrawlSite site(150);
    site.setOutsideLinks(true);
    const QString root = site.indexUrl().chopped(QStringLiteral("index.html").size());
    expectSame({QStringLiteral("AddLinkToFollow \"%1\"").arg(site.indexUrl()),
                QStringLiteral("OnlyTextInLink \"%1\"").arg(root), "ExcludeTextInLink \"#\"",
                "FollowAllLinksInFollow \"50\"", "ExtractEMailsToResult", "ExtractLinksToFollow",
                "FollowAllLinksInFollowEnd"});
}

TEST_P(LookaheadDifferentialTest, TheTestSitesCrawls)
{
    TestSite site;
    QStringList script = harvest(site.url("/crawl/index.html"), 1);
    // A follow box of its own (the filtered set, out of order, with repeats), a redirect and a
    // download on the way, and filters that a block line changes.
    for (const int k : {5, 17, 3, 5, 0, 39})
        script << QStringLiteral("AddLinkToFollow \"%1\"").arg(site.url(QStringLiteral("/filtered/%1.html").arg(k)));
    script << QStringLiteral("AddLinkToFollow \"%1\"").arg(site.url("/redirect"))
           << QStringLiteral("AddLinkToFollow \"%1\"").arg(site.url("/download.bin"))
           << QStringLiteral("OnlyTextInLink \"%1\"").arg(site.url("/")) << "ExcludeTextInLink \"#\""
           << "FollowAllLinksInFollow \"2\"" << "ExtractEMailLinkToResult" << "FollowAllLinksInFollowEnd";
    expectSame(script);
}

INSTANTIATE_TEST_SUITE_P(Engines, LookaheadDifferentialTest, testing::Values("chromium", "http"));

} // namespace
