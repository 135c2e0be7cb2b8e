// Links read alike by both engines: the link forms real pages carry, and web-platform-tests'
// URL cases with an http(s) base, read by --engine chromium and --engine http from pages a test
// server serves, must give the same follow box. Nothing is visited but the pages themselves.

#include "DifferentialRun.h"
#include "LinkPages.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

QStringList readLinksOf(const LinkPages &site, const QStringList &paths)
{
    QStringList script;
    for (const QString &path : paths)
        script << QStringLiteral("SurfToFollowUrlOnly \"%1\"").arg(site.url(path)) << QStringLiteral("ExtractAllLinksToFollow");
    return script;
}

TEST(LinkFormsDifferentialTest, TheLinkFormsOfRealPagesReadAlike)
{
    LinkPages site;
    site.add(QStringLiteral("/dir/page.html"), linkPage(QString(), linkForms()));
    site.add(QStringLiteral("/dir/based.html"), linkPage(QStringLiteral("https://base.test/a/b/c.html?q#f"), linkForms()));
    site.add(QStringLiteral("/dir/legacy.html"), legacyLinkPage(), kLegacyLinkPageType);
    site.start();
    expectSameBoxes(readLinksOf(site, {"/dir/page.html", "/dir/based.html", "/dir/legacy.html"}),
                    {"--engine", "chromium"}, {"--engine", "http"});
}

TEST(LinkFormsDifferentialTest, WebPlatformCasesWithAWebBaseReadAlike)
{
    QMap<QString, QStringList> byBase;
    for (const WebPlatformCase &c :
         webPlatformCasesWithWebBase(QStringLiteral(GLEANOR_SOURCE_DIR "/tests/browsers/http/url/data/urltestdata.json")))
        byBase[c.base].append(c.input);
    ASSERT_GE(byBase.size(), 10);
    LinkPages site;
    QStringList paths;
    for (auto it = byBase.begin(); it != byBase.end(); ++it) {
        paths.append(QStringLiteral("/wpt/%1.html").arg(paths.size()));
        site.add(paths.last(), linkPage(it.key(), it.value()));
    }
    site.start();
    expectSameBoxes(readLinksOf(site, paths), {"--engine", "chromium"}, {"--engine", "http"});
}

} // namespace
