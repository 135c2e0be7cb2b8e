// The change watch (gleanor-run --changes) over real documentation sites whose pages' scripts add
// to them after the load: Python's documentation (a copy button on each interactive example, from
// a jQuery ready handler) and a Doxygen site (its menu, built by a jQuery ready handler). Runs of
// an unchanged site report nothing, with either engine; after known edits, exactly those are
// reported. The pages are served from a copy, in the test's network of its own (loopback only).
// bench/SettleBench measures the whole sites, also with both cores busy.

#include "QtPrinters.h"
#include "RunnerProcess.h"
#include "SiteEdits.h"
#include "SiteFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern QString g_noPrivateNetwork;

namespace {

constexpr int kRunLimitMs = 10 * 60 * 1000;
constexpr int kUnchangedRuns = 3;

struct RealSite {
    const char *name;
    const char *root;     // as the package installs it
    QStringList copied;   // the folders of it served ("" the whole)
    const char *slice;    // the part crawled and edited ("" the whole)
};

const RealSite kSites[] = {
    {"python_tutorial", "/usr/share/doc/python3.11/html", {"tutorial", "_static"}, "tutorial/"},  // python3.11-doc
    {"jsoncpp_doxygen", "/usr/share/doc/libjsoncpp-doc", {""}, ""},                                // libjsoncpp-doc
};

void PrintTo(const RealSite &site, std::ostream *os)
{
    *os << site.name;
}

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
    const QString root = QString::fromLatin1(real.root);
    if (!QFileInfo(root + QStringLiteral("/index.html")).exists())
        GTEST_SKIP() << real.root << " is not installed (scripts/install-deps.sh --tests installs it)";
    const QString copy = path(QStringLiteral("site"));
    for (const QString &folder : real.copied) {
        const QString from = folder.isEmpty() ? root : root + u'/' + folder;
        const QString to = folder.isEmpty() ? copy : copy + u'/' + folder;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        ASSERT_TRUE(SiteFolder::copy(from, to)) << folder.toStdString();
    }
    SiteFolder site(copy);
    const QString slice = QString::fromLatin1(real.slice);
    const QStringList script = SiteEdits::crawlScript(site.url(slice));

    auto [status, rows] = run(script, engine);
    ASSERT_EQ(status, 0) << m_lastErr.toStdString();
    ASSERT_TRUE(m_lastErr.contains(QStringLiteral("first run: "))) << m_lastErr.toStdString();
    for (int i = 0; i < kUnchangedRuns; ++i) {
        std::tie(status, rows) = run(script, engine);
        EXPECT_EQ(status, 0) << "unchanged run " << i + 1 << ": " << m_lastErr.toStdString();
        EXPECT_EQ(rows, QStringList()) << "unchanged run " << i + 1;
    }

    const SiteEdits::Made made = SiteEdits::apply(QDir(copy).filePath(slice), QStringLiteral("1"));
    ASSERT_EQ(made.changed.size(), 5);
    std::tie(status, rows) = run(script, engine);
    EXPECT_EQ(status, 3) << m_lastErr.toStdString();
    EXPECT_EQ(rows, SiteEdits::expectedRows(made, site.url(slice)));
}

std::string siteName(const testing::TestParamInfo<std::tuple<RealSite, const char *>> &info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Sites, RealSiteChangesTest,
                         testing::Combine(testing::ValuesIn(kSites), testing::Values("chromium", "http")), siteName);

} // namespace
