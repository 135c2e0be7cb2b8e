// Crawls of real documentation sites, as Debian's packages install them, served from
// 127.0.0.1: pages nobody here wrote, with scripts, style sheets and fragment links. The
// lookahead must give the boxes of one page at a time and never wait out a page timeout on a
// page that can be read. The test's process has a network of its own with loopback only, so
// the pages' links to the internet go nowhere.

#include "DifferentialRun.h"
#include "DocSite.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern QString g_noPrivateNetwork;

namespace {

struct Slice {
    const char *name;
    const char *package;
    const char *start;     // the page whose links are walked
    const char *onlyIn;    // the only-in line keeping the walk to a part of the site
    int depth;
};

// A hundred pages or so each, so CI stays short: the index's fragment links into the manual pages
// (the pages whose scripts made lookahead stall), a part of the manual with its sections, and a
// plain site without scripts walked a level deep. bench/RealSiteBench crawls them whole.
const Slice kSlices[] = {
    {"sphinx_index_fragments", "sphinx-doc", "genindex.html", "/man/", 0},
    {"sphinx_extensions", "sphinx-doc", "usage/extensions/index.html", "/usage/extensions/", 0},
    {"postgresql_tutorial", "postgresql-doc-15", "tutorial.html", "/tutorial", 1},
};

// Why a slice cannot be crawled here; empty when it can.
QString unavailable(const Slice &slice)
{
    if (!g_noPrivateNetwork.isEmpty())
        return QStringLiteral("real pages link to the internet; ") + g_noPrivateNetwork;
    if (DocSite::installed(QString::fromLatin1(slice.package)).isEmpty())
        return QStringLiteral("%1 is not installed (scripts/install-deps.sh --tests installs it)")
            .arg(QLatin1String(slice.package));
    return QString();
}

// The e-mail harvest over the links of the start page, kept to a part of the site.
QStringList harvestScript(const DocSite &site, const Slice &slice)
{
    return {
        QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url(QStringLiteral("/") + QLatin1String(slice.start))),
        QStringLiteral("ExtractLinksToFollow"),
        QStringLiteral("OnlyTextInLink \"%1\"").arg(QLatin1String(slice.onlyIn)),
        QStringLiteral("FollowAllLinksInFollow \"%1\"").arg(slice.depth),
        QStringLiteral("ExtractEMailsToResult"),
        QStringLiteral("FollowAllLinksInFollowEnd"),
    };
}

class RealSiteTest : public testing::TestWithParam<std::tuple<Slice, const char *>> {};

TEST_P(RealSiteTest, LookaheadGivesTheBoxesOfOnePageAtATimeAndNoTimeout)
{
    const Slice &slice = std::get<0>(GetParam());
    const QString engine = QString::fromLatin1(std::get<1>(GetParam()));
    if (const QString why = unavailable(slice); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    DocSite site(DocSite::installed(QString::fromLatin1(slice.package)));

    const QStringList script = harvestScript(site, slice);
    // A readable page that stalls shows as a timeout warning long before the run's own limit.
    const QStringList common = {QStringLiteral("--engine"), engine, QStringLiteral("--page-timeout"),
                                QStringLiteral("20")};
    QStringList stderrs;
    expectSameBoxes(script, {QStringLiteral("--parallel"), QStringLiteral("1")},
                    {QStringLiteral("--parallel"), QStringLiteral("4")}, common, &stderrs);
    for (const QString &err : stderrs)
        EXPECT_FALSE(err.contains(QStringLiteral("did not load within"))) << err.toStdString();
    // Both runs read a good part of the slice (each document once: a visit to another fragment
    // of the page shown is a jump within it).
    EXPECT_GT(site.requests(), 30);
}

// The adaptive engine on the same slices: the boxes of the Chromium engine, its scripts' work
// included, whichever way it learned to read each template.
class RealSiteAutoTest : public testing::TestWithParam<Slice> {};

TEST_P(RealSiteAutoTest, AutoGivesTheBoxesOfTheChromiumEngine)
{
    const Slice &slice = GetParam();
    if (const QString why = unavailable(slice); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    DocSite site(DocSite::installed(QString::fromLatin1(slice.package)));
    expectSameBoxes(harvestScript(site, slice), {QStringLiteral("--engine"), QStringLiteral("chromium")},
                    {QStringLiteral("--engine"), QStringLiteral("auto")});
}

INSTANTIATE_TEST_SUITE_P(Slices, RealSiteAutoTest, testing::ValuesIn(kSlices),
                         [](const testing::TestParamInfo<Slice> &info) { return std::string(info.param.name); });

std::string sliceName(const testing::TestParamInfo<std::tuple<Slice, const char *>> &info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Slices, RealSiteTest,
                         testing::Combine(testing::ValuesIn(kSlices), testing::Values("chromium", "http")),
                         sliceName);

} // namespace
