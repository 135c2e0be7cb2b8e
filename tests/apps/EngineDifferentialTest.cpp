// The same scripts through --engine chromium and --engine http must fill the same boxes wherever
// no script runs on the pages: the example scripts on the demo site (file: pages) and a script
// that uses every page-reading command on the test site (http: pages). The adaptive engine gives
// the Chromium engine's boxes on the example scripts.

#include "CrawlSite.h"
#include "DifferentialRun.h"
#include "TestSite.h"
#include "TextFile.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

void expectSameFromBothEngines(const QStringList &scriptLines)
{
    expectSameBoxes(scriptLines, {"--engine", "chromium"}, {"--engine", "http"});
}

class ExampleScriptDifferentialTest : public testing::TestWithParam<const char *> {};

QStringList exampleScriptOnTheDemoSite(const char *name)
{
    const QString site = QUrl::fromLocalFile(QStringLiteral(GLEANOR_SOURCE_DIR "/demo/site/")).toString(QUrl::FullyEncoded);
    QStringList lines = TextFile::readLines(QStringLiteral(GLEANOR_SOURCE_DIR "/Scripts/") + QLatin1String(name));
    lines.replaceInStrings(QStringLiteral("https://www.example.com/"), site);
    return lines;
}

TEST_P(ExampleScriptDifferentialTest, SameBoxesFromBothEngines)
{
    expectSameFromBothEngines(exampleScriptOnTheDemoSite(GetParam()));
}

// The adaptive engine too, forms and the change checks' checksums included.
TEST_P(ExampleScriptDifferentialTest, SameBoxesFromTheAdaptiveEngineAsFromChromium)
{
    expectSameBoxes(exampleScriptOnTheDemoSite(GetParam()), {"--engine", "chromium"}, {"--engine", "auto"});
}

INSTANTIATE_TEST_SUITE_P(Scripts, ExampleScriptDifferentialTest,
                         testing::Values("email-harvest.scrx", "link-collection.scrx", "numbered-pages.scrx",
                                         "page-change-watch.scrx", "search-form.scrx"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             for (char &c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// The crawl benchmark's generated site, whose pages the generator knows: the adaptive engine, which
// reads its script-free pages over HTTP, fills the boxes the Chromium engine fills, pages ahead and all.
TEST(GeneratedSiteDifferentialTest, TheAdaptiveEngineGivesTheChromiumEnginesBoxes)
{
    CrawlSite site(300);
    const QStringList script = {QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.indexUrl()), "ExtractEMailsToResult",
                                "ExtractLinksToFollow", "FollowAllLinksInFollow \"1\"", "ExtractEMailsToResult",
                                "SearchTextInSourceToResult \"mailto:\"", "FollowAllLinksInFollowEnd"};
    expectSameBoxes(script, {"--engine", "chromium", "--parallel", "4"}, {"--engine", "auto", "--parallel", "4"});
}

TEST(TestSiteDifferentialTest, EveryPageReadingCommandGivesTheSameBoxes)
{
    TestSite site;
    auto surf = [&](const char *path) {
        return QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url(QString::fromUtf8(path)));
    };
    expectSameFromBothEngines({
        surf("/crawl/index.html"), "ExtractLinksToFollow", "FollowAllLinksInFollow \"1\"", "ExtractEMailsToResult",
        "FollowAllLinksInFollowEnd",
        surf("/links.html"), "ExtractAllLinksToFollow", "ExtractLinksToFollow",
        surf("/base.html"), "ExtractLinksToFollow",
        surf("/mail.html"), "ExtractEMailsToResult", "ExtractEMailLinkToResult", "ExtractEMailTagToResult",
        surf("/hops"), "SearchTextInSourceToResult \"landing-marker\"",
        surf("/cp1252.html"), QStringLiteral("SearchTextInSourceToResult \"Grüße aus Köln\""),
        "SearchNoTextInSourceToResult \"not there\"",
        surf("/latin1.html"), QStringLiteral("GetTextBetweenInSourceToResult \"Grüße\":\"Rhein\""),
        surf("/long.html"), "GetTextBetweenInSourceToResult \"NEEDLE-\":\"-END\"",
        surf("/form.html"), QStringLiteral("FillTextInBrowser \"q\":\"Grüße aus Köln\""), "ClickOnButtonInBrowser \"go\"",
        "Wait \"4000\"", "GetTextBetweenInSourceToResult \"Results for [\":\"]\"",
    });
}

} // namespace
