#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// The e-mail harvesting run: start page S links to ten section pages P0..P9 (and a mail and
// a script link); each Pi links to five pages Qi0..Qi4 and back to S; each Qij to one page
// Rij; each Rij to one page Zij. Every page but S carries its own mail link.
void buildTypicalSite(EngineFixture &f)
{
    QStringList sections = {"mailto:info@site.org", "javascript:void(0)"};
    for (int i = 0; i < 10; ++i)
        sections << QString("http://site.org/p%1.html").arg(i);
    f.page("http://site.org/", sections);
    for (int i = 0; i < 10; ++i) {
        QStringList qs = {QString("mailto:p%1@site.org").arg(i)};
        for (int j = 0; j < 5; ++j) {
            const QString q = QString("http://site.org/q%1%2.html").arg(i).arg(j);
            const QString r = QString("http://site.org/r%1%2.html").arg(i).arg(j);
            const QString z = QString("http://site.org/z%1%2.html").arg(i).arg(j);
            qs << q;
            f.page(q, {QString("mailto:q%1%2@site.org?subject=hi").arg(i).arg(j), r});
            f.page(r, {QString("MAILTO:r%1%2@site.org").arg(i).arg(j), z});
            f.page(z, {QString("mailto:z%1%2@site.org").arg(i).arg(j)});
        }
        qs << "http://site.org/";
        f.page(QString("http://site.org/p%1.html").arg(i), qs);
    }
}

TEST(TypicalRun, HarvestsTheSiteToDepthOne)
{
    EngineFixture f;
    buildTypicalSite(f);
    f.setScript({"SurfToFollowUrlOnly \"http://site.org/\"", "ExtractLinksToFollow", "FollowAllLinksInFollow \"1\"",
                 "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"});
    f.engine.Start();

    // Per section: its own address, then the Z pages the previous section's last pass left in
    // the shared deep-link buffer, then its Q pages (first pass) and R pages (second pass).
    QStringList expected;
    for (int i = 0; i < 10; ++i) {
        expected << QString("p%1@site.org").arg(i);
        if (i > 0)
            for (int j = 0; j < 5; ++j)
                expected << QString("z%1%2@site.org").arg(i - 1).arg(j);
        for (int j = 0; j < 5; ++j)
            expected << QString("q%1%2@site.org").arg(i).arg(j);
        for (int j = 0; j < 5; ++j)
            expected << QString("r%1%2@site.org").arg(i).arg(j);
    }
    EXPECT_EQ(f.result.lines(), expected);
    EXPECT_EQ(f.follow.count(), 10);
    EXPECT_EQ(f.browser.navigations.size(), 1 + 10 + 50 + 50 + 45);
    // The visited buffer holds every page once after the tidy.
    EXPECT_EQ(f.visited.count(), 1 + 10 + 50 + 50 + 45);
    EXPECT_EQ(f.address.text(), "http://site.org/r94.html");
}

} // namespace
