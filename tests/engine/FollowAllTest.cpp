#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Block lines record the page they ran on: SearchNoTextInSourceToResult of a text no page
// holds appends the shown address every time.
const QString kRecordPage = QStringLiteral("SearchNoTextInSourceToResult \"no page holds this\"");

class FollowAll : public ::testing::Test {
protected:
    // A chain or tree of pages: each entry is a page and its links.
    void site(const QList<QPair<QString, QStringList>> &pages)
    {
        for (const auto &[url, links] : pages)
            f.page(url, links);
    }
    EngineFixture f;
};

TEST_F(FollowAll, DepthZeroVisitsTheFollowPageAndItsLinksThenRerunsTheBlockAtTopLevel)
{
    site({{"http://h/S", {"http://h/A", "http://h/B", "http://h/C"}}});
    f.follow.setLines({"http://h/S"});
    f.setScript({"FollowAllLinksInFollow \"0\"", kRecordPage, "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 2);  // the run loop without the end-of-run tidy
    EXPECT_EQ(f.browser.navigations, (QStringList{"http://h/S", "http://h/A", "http://h/B", "http://h/C"}));
    EXPECT_EQ(f.result.lines(), (QStringList{"http://h/S", "http://h/A", "http://h/B", "http://h/C", "http://h/C"}));
}

TEST_F(FollowAll, DepthDecidesHowManyLinkLevelsAreWalked)
{
    site({{"http://h/S", {"http://h/A"}}, {"http://h/A", {"http://h/B"}}, {"http://h/B", {"http://h/C"}},
          {"http://h/C", {"http://h/D"}}});
    const struct {
        const char *depth;
        QStringList visits;
        int deepLinks;
    } cases[] = {
        {"-1", {"http://h/S"}, 1},
        {"0", {"http://h/S", "http://h/A"}, 2},
        {"1", {"http://h/S", "http://h/A", "http://h/B"}, 3},
        {"$2", {"http://h/S", "http://h/A", "http://h/B", "http://h/C"}, 4},
        {"999999999", {"http://h/S", "http://h/A", "http://h/B", "http://h/C", "http://h/D"}, 4},
    };
    for (const auto &c : cases) {
        f.browser.navigations.clear();
        f.visited.clear();
        f.follow.setLines({"http://h/S"});
        f.setScript({QString("FollowAllLinksInFollow \"%1\"").arg(c.depth), "FollowAllLinksInFollowEnd"});
        f.engine.CommandsMaker(0, 0);
        EXPECT_EQ(f.browser.navigations, c.visits) << c.depth;
        EXPECT_EQ(f.deepLinks.count(), c.deepLinks) << c.depth;
    }
}

TEST_F(FollowAll, AUrlAlreadyVisitedIsSkippedWhateverItsCase)
{
    site({{"http://h/S", {}}});
    f.follow.setLines({"http://h/S", "HTTP://h/S", "http://h/S"});
    f.setScript({"FollowAllLinksInFollow \"0\"", kRecordPage, "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.browser.navigations, QStringList{"http://h/S"});
}

TEST_F(FollowAll, ARefusedUrlIsSkippedLikeAVisitedOneInTheFollowBoxAndEveryPass)
{
    // Links to another host and to fragments, refused by the only-in and exclude boxes.
    site({{"http://h/S", {"http://other/x", "http://h/A", "http://h/S#top"}},
          {"http://h/A", {"http://other/x", "http://h/S#top", "http://h/B"}},
          {"http://h/B", {"http://h/A", "http://other/y"}}});
    f.only.setLines({"http://h/"});
    f.exclude.setLines({"#"});
    f.follow.setLines({"http://other/start", "http://h/S", "http://h/S#top"});
    f.setScript({"FollowAllLinksInFollow \"50\"", kRecordPage, "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.browser.navigations, (QStringList{"http://h/S", "http://h/A", "http://h/B"}));
    // The block ran once per page, and only the visited pages' links were collected.
    EXPECT_EQ(f.result.lines(), (QStringList{"http://h/S", "http://h/A", "http://h/B"}));
    EXPECT_EQ(f.deepLinks.count(), 3 + 3 + 2);
}

TEST_F(FollowAll, AnAddressRobotsTxtRefusesIsSkippedLikeAFilteredOneAndNeverGuessed)
{
    f.browser.lookaheadWanted = 3;
    site({{"http://h/S", {"http://h/A", "http://h/private/B", "http://h/C"}},
          {"http://h/A", {"http://h/private/D", "http://h/C"}},
          {"http://h/C", {"http://h/private/B"}}});
    f.browser.robotsRefused = {"http://h/private/start", "http://h/private/B", "http://h/private/D"};
    // The site's robots.txt is still being read when these are first asked about.
    f.browser.robotsPending = {"http://h/S", "http://h/C"};
    f.follow.setLines({"http://h/private/start", "http://h/S"});
    f.setScript({"FollowAllLinksInFollow \"2\"", kRecordPage, "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.browser.navigations, (QStringList{"http://h/S", "http://h/A", "http://h/C"}));
    EXPECT_EQ(f.result.lines(), (QStringList{"http://h/S", "http://h/A", "http://h/C"}));
    EXPECT_FALSE(f.engine.IsVisited("http://h/private/B"));
    // A refused address is never guessed to come next; one whose verdict is still to come may be.
    bool guessedC = false;
    for (const QStringList &hint : f.browser.hints) {
        EXPECT_FALSE(hint.join(u' ').contains(QLatin1String("private"))) << hint.join(u' ').toStdString();
        guessedC = guessedC || hint.contains("http://h/C");
    }
    EXPECT_TRUE(guessedC);
}

TEST_F(FollowAll, ARefusedLinkIsTriedAgainOnceTheFiltersLetItThrough)
{
    // The block line that visits C lifts the exclusion, so the next pass takes X.
    site({{"http://h/S", {"http://h/X", "http://h/C"}}, {"http://h/C", {"http://h/D"}}, {"http://h/D", {}},
          {"http://h/X", {}}});
    f.exclude.setLines({"X"});
    f.follow.setLines({"http://h/S"});
    f.browser.onLoad = [&](const QString &url) {
        if (url == "http://h/C")
            f.exclude.clear();
    };
    f.setScript({"FollowAllLinksInFollow \"1\"", "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.browser.navigations, (QStringList{"http://h/S", "http://h/C", "http://h/X", "http://h/D"}));
}

TEST_F(FollowAll, ARefusedUrlOutsideABlockStillLeavesThePageShown)
{
    site({{"http://h/S", {"http://h/A"}}});
    f.exclude.setLines({"nope"});
    f.setScript({"SurfToFollowUrlOnly \"http://h/S\"", "SurfToFollowUrlOnly \"http://h/nope\"", "ExtractLinksToFollow"});
    f.engine.CommandsMaker(0, 2);
    EXPECT_EQ(f.browser.navigations, QStringList{"http://h/S"});
    EXPECT_EQ(f.follow.lines(), QStringList{"http://h/A"});
}

TEST_F(FollowAll, StopEndsTheBlockAfterThePageInProgressAndTheRunBeforeTheNextLine)
{
    site({{"http://h/S", {"http://h/A", "http://h/B", "http://h/C"}}});
    f.browser.onLoad = [&](const QString &url) {
        if (url == "http://h/A")
            f.engine.Stop();
    };
    f.follow.setLines({"http://h/S", "http://h/T"});
    f.setScript({"FollowAllLinksInFollow \"0\"", kRecordPage, "FollowAllLinksInFollowEnd", "AddLinkToFollow \"after\""});
    f.engine.Start();
    EXPECT_EQ(f.browser.navigations, (QStringList{"http://h/S", "http://h/A"}));
    EXPECT_EQ(f.result.lines(), (QStringList{"http://h/S", "http://h/A"}));
    EXPECT_EQ(f.follow.lines(), (QStringList{"http://h/S", "http://h/T"}));
}

TEST_F(FollowAll, WithoutAProperEndLinePagesAreVisitedButNoBlockLineRuns)
{
    for (const QString &end : {QString("FollowAllLinksInFollowEnd \"x\""), QString("FollowAllLinksInFollowEnd "),
                               QString(" FollowAllLinksInFollowEnd"), QString()}) {
        EngineFixture g;
        g.page("http://h/S", {"http://h/A"});
        g.page("http://h/T");
        g.follow.setLines({"http://h/S", "http://h/T"});
        g.setScript({"FollowAllLinksInFollow \"-1\"", kRecordPage, end});
        g.engine.CommandsMaker(0, 2);
        EXPECT_EQ(g.browser.navigations, (QStringList{"http://h/S", "http://h/T"})) << end.toStdString();
        EXPECT_EQ(g.result.lines(), QStringList{"http://h/T"}) << end.toStdString();  // top level only
        EXPECT_EQ(g.deepLinks.lines(), QStringList{"http://h/A"});
    }
}

TEST_F(FollowAll, TheEndLineIsFoundWhateverItsLetterCase)
{
    site({{"http://h/S", {}}});
    f.follow.setLines({"http://h/S"});
    f.setScript({"FollowAllLinksInFollow \"0\"", kRecordPage, "followalllinksinfollowEND"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.result.lines(), QStringList{"http://h/S"});
}

TEST_F(FollowAll, ANonIntegerDepthDoesNothingNotEvenEmptyingTheDeepLinks)
{
    f.deepLinks.setLines({"old"});
    f.follow.setLines({"http://h/S"});
    for (const char *depth : {"x", "", "1.5", "2 "}) {
        f.setScript({QString("FollowAllLinksInFollow \"%1\"").arg(depth), "FollowAllLinksInFollowEnd"});
        f.engine.CommandsMaker(0, 0);
    }
    EXPECT_TRUE(f.browser.navigations.isEmpty());
    EXPECT_EQ(f.deepLinks.lines(), QStringList{"old"});
}

TEST_F(FollowAll, TheDeepLinkBufferIsSharedByAllFollowUrlsOfTheBlock)
{
    // B, collected by S's last pass but not visited, is walked by T's first pass.
    site({{"http://h/S", {"http://h/A"}}, {"http://h/A", {"http://h/B"}}, {"http://h/T", {}}});
    f.follow.setLines({"http://h/S", "http://h/T"});
    f.setScript({"FollowAllLinksInFollow \"0\"", "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.browser.navigations, (QStringList{"http://h/S", "http://h/A", "http://h/T", "http://h/B"}));
}

TEST_F(FollowAll, ANestedBlockEmptiesTheSameDeepLinksAndWalksTheFollowBoxAgain)
{
    site({{"http://h/S", {"http://h/A"}}, {"http://h/A", {}}, {"http://h/T", {}}});
    f.follow.setLines({"http://h/S"});
    f.setScript({"FollowAllLinksInFollow \"0\"", kRecordPage, "AddLinkToFollow \"http://h/T\"",
                 "FollowAllLinksInFollow \"-1\"", "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    // On S the block adds T; the inner block empties the deep links and visits T (its own
    // block is just the end line), so the outer pass finds nothing left and A is never visited.
    EXPECT_EQ(f.browser.navigations, (QStringList{"http://h/S", "http://h/T"}));
    EXPECT_EQ(f.result.lines(), QStringList{"http://h/S"});
    EXPECT_EQ(f.deepLinks.count(), 0);
}

TEST_F(FollowAll, TheBrowserHearsOfTheNextPagesOfTheFollowBoxOnceEachVisitHasBegun)
{
    f.browser.lookaheadWanted = 2;
    for (const char *url : {"http://h/A", "http://h/B", "http://h/C", "http://h/D"})
        f.page(url);
    f.exclude.setLines({"nope"});
    f.follow.setLines({"http://h/A", "http://h/nope", "http://h/B", "http://h/A", "http://h/C", "http://h/D"});
    f.setScript({"FollowAllLinksInFollow \"-1\"", "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    // Refused and visited lines are never hinted; the block's end drops the hints.
    // Each visit hints once it has navigated and again once its links are known.
    EXPECT_EQ(f.browser.hints, (QList<QStringList>{{"http://h/B", "http://h/C"}, {"http://h/B", "http://h/C"},
                                                   {"http://h/C", "http://h/D"}, {"http://h/C", "http://h/D"},
                                                   {"http://h/D"}, {"http://h/D"}, {}, {}, {}}));
    EXPECT_EQ(f.browser.navigations, (QStringList{"http://h/A", "http://h/B", "http://h/C", "http://h/D"}));
}

TEST_F(FollowAll, TheHintsFollowTheRestOfAPassThenWhatTheNextPassWillWalk)
{
    f.browser.lookaheadWanted = 3;
    site({{"http://h/S", {"http://h/A", "http://h/B", "http://h/A"}}, {"http://h/A", {"http://h/C"}},
          {"http://h/B", {"http://h/D", "http://h/C"}}, {"http://h/T", {}}});
    f.follow.setLines({"http://h/S", "http://h/T"});
    f.setScript({"FollowAllLinksInFollow \"1\"", "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.browser.navigations,
              (QStringList{"http://h/S", "http://h/A", "http://h/B", "http://h/C", "http://h/D", "http://h/T"}));
    // Each visit hints once it has navigated, and again once its own links are known.
    EXPECT_EQ(f.browser.hints, (QList<QStringList>{
                                   {"http://h/T"},                              // S: its links not known yet
                                   {"http://h/A", "http://h/B", "http://h/T"},  // now they are
                                   {"http://h/B"},                              // A: the rest of the pass
                                   {"http://h/B", "http://h/C"},                // then what it collected
                                   {"http://h/C"},                              // B
                                   {"http://h/C", "http://h/D"},
                                   {"http://h/D", "http://h/T"},                // C: last pass, then the follow box
                                   {"http://h/D", "http://h/T"},
                                   {"http://h/T"}, {"http://h/T"},              // D
                                   {}, {},                                      // T
                                   {}}));                                       // the block's end
}

// An index page links many sections of one document in a row; a browser loads a document once,
// and never the one of the page in hand: the hints go on until they name as many other
// documents as the browser loads ahead.
TEST_F(FollowAll, TheHintsNameAsManyOtherDocumentsAsTheBrowserLoadsAhead)
{
    f.browser.lookaheadWanted = 2;
    for (const char *url : {"http://h/A#1", "http://h/A#2", "http://h/A#3", "http://h/B#1", "http://h/B#2", "http://h/C"})
        f.page(url);
    f.follow.setLines({"http://h/A#1", "http://h/A#2", "http://h/A#3", "http://h/B#1", "http://h/B#2", "http://h/C"});
    f.setScript({"FollowAllLinksInFollow \"-1\"", "FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    ASSERT_FALSE(f.browser.hints.isEmpty());
    EXPECT_EQ(f.browser.hints.first(),
              (QStringList{"http://h/A#2", "http://h/A#3", "http://h/B#1", "http://h/B#2", "http://h/C"}));
    EXPECT_EQ(f.browser.navigations.size(), 6);
}

TEST_F(FollowAll, LookaheadChangesNothingTheBlockDoes)
{
    auto crawl = [](int lookahead) {
        EngineFixture g;
        g.browser.lookaheadWanted = lookahead;
        QStringList all;
        for (int i = 0; i < 30; ++i)
            all << QString("http://h/%1").arg(i);
        g.page("http://h/", all.mid(0, 5));
        for (int i = 0; i < 30; ++i)
            g.page(all[i], {all[(i * 7 + 3) % 30], all[(i + 1) % 30], "http://other/" + QString::number(i),
                            QString("mailto:m%1@h").arg(i)});
        g.only.setLines({"http://h/"});
        g.follow.setLines({"http://h/", all[9], all[20]});
        g.setScript({"FollowAllLinksInFollow \"2\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"});
        g.engine.Start();
        return QList<QStringList>{g.browser.navigations, g.result.lines(), g.history.lines(), g.visited.lines()};
    };
    EXPECT_EQ(crawl(4), crawl(0));
}

} // namespace
