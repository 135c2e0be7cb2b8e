#include "CrawlSettings.h"

#include "CrawlSettingsPrinter.h"
#include "HttpBrowserSettings.h"
#include "WebBrowserSettings.h"
#include "QtPrinters.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A settings file of the test's own: the user's settings are never touched.
class CrawlSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
    QSettings store{dir.filePath(QStringLiteral("gleanor.conf")), QSettings::IniFormat};
};

TEST_F(CrawlSettingsTest, AnEmptyStoreGivesTheDefaults)
{
    const CrawlSettings s = CrawlSettings::load(store);
    EXPECT_EQ(s, (CrawlSettings{4, 1024, 60, 1000}));
    EXPECT_EQ(s.pageTimeoutMs(), 60000);
}

// What is saved comes back, in a later program's settings object too; the limits and "none"
// (0) included.
TEST_F(CrawlSettingsTest, SavedSettingsComeBack)
{
    for (const CrawlSettings &s : {CrawlSettings{1, 0, 0, 0}, CrawlSettings{16, 65536, 3600, 60000},
                                   CrawlSettings{7, 300, 15, 250}}) {
        s.save(store);
        store.sync();
        EXPECT_EQ(CrawlSettings::load(store), s);
        const QSettings later(store.fileName(), QSettings::IniFormat);
        EXPECT_EQ(CrawlSettings::load(later), s);
    }
}

// A settings file edited by hand: each value out of range is brought to the nearer limit, one
// that is no number is the default, and the others keep their values.
TEST_F(CrawlSettingsTest, StoredValuesAreBroughtIntoRange)
{
    const struct {
        const char *key;
        QVariant stored;
        CrawlSettings loaded;
    } cases[] = {
        {"crawl/parallel", 0, {1, 1024, 60}},
        {"crawl/parallel", -3, {1, 1024, 60}},
        {"crawl/parallel", 99, {16, 1024, 60}},
        {"crawl/parallel", "many", {4, 1024, 60}},
        {"crawl/pageMemoryMb", -1, {4, 0, 60}},
        {"crawl/pageMemoryMb", 1000000, {4, 65536, 60}},
        {"crawl/pageTimeoutS", -5, {4, 1024, 0}},
        {"crawl/pageTimeoutS", 86400, {4, 1024, 3600}},
        {"crawl/pageTimeoutS", "", {4, 1024, 60}},
        {"crawl/settleMs", -1, {4, 1024, 60, 0}},
        {"crawl/settleMs", 100000, {4, 1024, 60, 60000}},
        {"crawl/settleMs", "soon", {4, 1024, 60, 1000}},
    };
    for (const auto &c : cases) {
        store.clear();
        store.setValue(QLatin1String(c.key), c.stored);
        EXPECT_EQ(CrawlSettings::load(store), c.loaded) << c.key << " = " << c.stored.toString().toStdString();
    }
}

TEST_F(CrawlSettingsTest, SavingBringsValuesIntoRange)
{
    CrawlSettings{40, -2, 999999, -7}.save(store);
    EXPECT_EQ(store.value(QStringLiteral("crawl/parallel")).toInt(), 16);
    EXPECT_EQ(store.value(QStringLiteral("crawl/pageMemoryMb")).toInt(), 0);
    EXPECT_EQ(store.value(QStringLiteral("crawl/pageTimeoutS")).toInt(), 3600);
    EXPECT_EQ(store.value(QStringLiteral("crawl/settleMs")).toInt(), 0);
}

} // namespace

namespace {

// The window's settings become the same browser settings gleanor-run's options do, but for what
// a window shows: pictures, and every kind of resource.
TEST(BrowserSetupTest, EachSettingReachesEitherBrowser)
{
    CrawlSettings crawl{6, 300, 15, 700};
    crawl.politeness.delayMs = 250;
    const BrowserSetup window = crawl.setup();
    EXPECT_EQ(window.use, BrowserSetup::Use::Window);
    const WebBrowserSettings web = window.webEngine();
    EXPECT_EQ(web.parallel, 6);
    EXPECT_EQ(web.pageMemoryMb, 300);
    EXPECT_EQ(web.settleMs, 700);
    EXPECT_EQ(web.pageTimeoutMs, 15000);
    EXPECT_EQ(web.homePage, "about:blank");
    EXPECT_TRUE(web.loadImages);
    EXPECT_FALSE(web.crawlResourcesOnly);

    BrowserSetup run = window;
    run.use = BrowserSetup::Use::Crawl;
    run.home = QStringLiteral("http://127.0.0.1/");
    EXPECT_FALSE(run.webEngine().loadImages);
    EXPECT_TRUE(run.webEngine().crawlResourcesOnly);
    const HttpBrowserSettings http = run.http();
    EXPECT_EQ(http.parallel, 6);
    EXPECT_EQ(http.pageTimeoutMs, 15000);
    EXPECT_EQ(http.homePage, "http://127.0.0.1/");
    EXPECT_EQ(http.politeness.delayMs, 250);
}

} // namespace
