// The change watch (gleanor-run --changes) over real documentation sites whose pages' scripts add
// to them after the load: Python's documentation (a copy button on each interactive example, from
// a jQuery ready handler) and a Doxygen site (its menu, built by a jQuery ready handler). Runs of
// an unchanged site report nothing, with either engine; after known edits, exactly those are
// reported. The pages are served from a copy, in the test's network of its own (loopback only).
// bench/SettleBench measures the whole sites, also with both cores busy.

#include "QtPrinters.h"
#include "RealSites.h"
#include "RunnerProcess.h"
#include "SiteEdits.h"
#include "SiteFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern QString g_noPrivateNetwork;

void PrintTo(const RealSite &site, std::ostream *os)
{
    *os << site.name.toStdString();
}

namespace {

constexpr int kRunLimitMs = 10 * 60 * 1000;
constexpr int kUnchangedRuns = 3;

class RealSiteChangesTest : public testing::TestWithParam<std::tuple<RealSite, const char *>> {
protected:
    void SetUp() override { ASSERT_TRUE(m_work.isValid()); }

    QString path(const QString &name) const { return m_work.filePath(name); }
    // One run of the crawl with --changes; the exit status and what the report lists.
    std::pair<int, QStringList> run(const QStringList &script, const QString &engine)
    {
        QFile file(path(QStringLiteral("crawl.scrx")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.join(u'\n').toUtf8() + '\n');
        file.close();
        const QString out = path(QStringLiteral("out"));
        RunnerProcess process({"--engine", engine, "--quiet", "--page-timeout", "20", "--changes",
                               path(QStringLiteral("site.store")), "--changes-exit", "--out", out, file.fileName()});
        EXPECT_TRUE(process.finish(kRunLimitMs)) << process.standardError().toStdString();
        m_lastErr = process.standardError();
        return {process.exitCode(), SiteEdits::reportedRows(QDir(out).filePath(QStringLiteral("changes.tsv")))};
    }

    QTemporaryDir m_work;
    QString m_lastErr;
};

TEST_P(RealSiteChangesTest, UnchangedRunsReportNothingAndEditsExactlyThemselves)
{
    const RealSite &real = std::get<0>(GetParam());
    const QString engine = QString::fromLatin1(std::get<1>(GetParam()));
    if (!g_noPrivateNetwork.isEmpty())
        GTEST_SKIP() << "real pages link to the internet; " << g_noPrivateNetwork.toStdString();
    if (!real.installed())
        GTEST_SKIP() << real.root.toStdString() << " is not installed (scripts/install-deps.sh --tests installs "
                     << real.package.toStdString() << ")";
    const QString copy = path(QStringLiteral("site"));
    ASSERT_TRUE(real.copyTo(copy));
    SiteFolder site(copy);
    const QStringList script = SiteEdits::crawlScript(site.url(real.slice));

    auto [status, rows] = run(script, engine);
    ASSERT_EQ(status, 0) << m_lastErr.toStdString();
    ASSERT_TRUE(m_lastErr.contains(QStringLiteral("first run: "))) << m_lastErr.toStdString();
    for (int i = 0; i < kUnchangedRuns; ++i) {
        std::tie(status, rows) = run(script, engine);
        EXPECT_EQ(status, 0) << "unchanged run " << i + 1 << ": " << m_lastErr.toStdString();
        EXPECT_EQ(rows, QStringList()) << "unchanged run " << i + 1;
    }

    const SiteEdits::Made made = SiteEdits::apply(copy + u'/' + real.slice, QStringLiteral("1"));
    ASSERT_EQ(made.changed.size(), 5);
    std::tie(status, rows) = run(script, engine);
    EXPECT_EQ(status, 3) << m_lastErr.toStdString();
    EXPECT_EQ(rows, SiteEdits::expectedRows(made, site.url(real.slice)));
}

// The store's texts do not change with the engine that read them: a store the Chromium engine
// wrote reports nothing when the adaptive engine reads the unchanged site, nor the other way round.
class RealSiteEngineSwitchTest : public RealSiteChangesTest {};

TEST_P(RealSiteEngineSwitchTest, TheAdaptiveEngineReadsTheTextsTheChromiumEngineKept)
{
    const RealSite &real = std::get<0>(GetParam());
    if (!g_noPrivateNetwork.isEmpty())
        GTEST_SKIP() << "real pages link to the internet; " << g_noPrivateNetwork.toStdString();
    if (!real.installed())
        GTEST_SKIP() << real.root.toStdString() << " is not installed";
    const QString copy = path(QStringLiteral("site"));
    ASSERT_TRUE(real.copyTo(copy));
    SiteFolder site(copy);
    const QStringList script = SiteEdits::crawlScript(site.url(real.slice));
    auto [status, rows] = run(script, QStringLiteral("chromium"));
    ASSERT_EQ(status, 0) << m_lastErr.toStdString();
    for (const char *engine : {"auto", "chromium", "auto"}) {
        std::tie(status, rows) = run(script, QString::fromLatin1(engine));
        EXPECT_EQ(status, 0) << engine << ": " << m_lastErr.toStdString();
        EXPECT_EQ(rows, QStringList()) << engine;
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, RealSiteEngineSwitchTest,
                         testing::Combine(testing::Values(RealSites::pythonTutorial(), RealSites::jsoncpp()),
                                          testing::Values("chromium")),
                         [](const testing::TestParamInfo<std::tuple<RealSite, const char *>> &info) {
                             return std::get<0>(info.param).name.toStdString();
                         });

std::string siteName(const testing::TestParamInfo<std::tuple<RealSite, const char *>> &info)
{
    return std::get<0>(info.param).name.toStdString() + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Sites, RealSiteChangesTest,
                         testing::Combine(testing::Values(RealSites::pythonTutorial(), RealSites::jsoncpp()),
                                          testing::Values("chromium", "http")),
                         siteName);

} // namespace
