#include "Dispatcher.h"
#include "EngineError.h"
#include "EngineFixture.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Dispatcher, KeywordsFireAnywhereInAnyCaseInTableOrder)
{
    EngineFixture f;
    f.result.append("old");
    // Test 22 (AddLinkToFollow) runs before test 25 (ResetResultBox).
    f.setScript({"please resetresultbox and ADDLINKTOFOLLOW now"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.follow.lines(), QStringList{"please resetresultbox and ADDLINKTOFOLLOW now"});
    EXPECT_EQ(f.result.count(), 0);
}

TEST(Dispatcher, AKeywordInsideAParameterFiresToo)
{
    EngineFixture f;
    f.result.append("kept?");
    f.setScript({"ExcludeTextInLink \"wait\"", "AddLinkToFollow \"x ResetResultBox\""});
    f.engine.CommandsMaker(0, 1);
    EXPECT_EQ(f.exclude.lines(), QStringList{"wait"});  // Wait fired too and did nothing
    EXPECT_EQ(f.follow.lines(), QStringList{"x ResetResultBox"});
    EXPECT_EQ(f.result.count(), 0);
}

TEST(Dispatcher, RangesRunInclusiveAndEmptyRangesNothing)
{
    EngineFixture f;
    f.setScript({"AddLinkToFollow \"0\"", "AddLinkToFollow \"1\"", "AddLinkToFollow \"2\"",
                 "AddLinkToFollow \"3\"", "AddLinkToFollow \"4\"", "AddLinkToFollow \"5\""});
    f.engine.CommandsMaker(5, 4);
    EXPECT_EQ(f.follow.count(), 0);
    f.engine.CommandsMaker(4, 4);
    EXPECT_EQ(f.follow.lines(), QStringList{"4"});
    f.engine.CommandsMaker(1, 2);
    EXPECT_EQ(f.follow.lines(), (QStringList{"4", "1", "2"}));
    f.engine.CommandsMaker(9, 9);  // beyond the end: an empty line, nothing
    EXPECT_EQ(f.follow.count(), 3);
}

TEST(Dispatcher, TheEndLineFiresOnlyTheBlockHandlerWhichIgnoresIt)
{
    EngineFixture f;
    f.follow.append("http://a/");
    f.setScript({"FollowAllLinksInFollowEnd"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_TRUE(f.browser.navigations.isEmpty());
    EXPECT_EQ(f.follow.lines(), QStringList{"http://a/"});
}

TEST(Dispatcher, GenerateLinksToResultIsDispatched)
{
    EngineFixture f;
    f.setScript({"GenerateLinksToResult \"p$\\1:3:1\\$s\"", "GenerateLinksToResult \"no range\""});
    f.engine.CommandsMaker(0, 1);
    EXPECT_EQ(f.result.lines(), (QStringList{"p1s", "p2s", "p3s"}));
    EXPECT_EQ(f.follow.count(), 0);
}

QStringList keywordsFiredBy(const QString &line)
{
    QStringList keywords;
    for (const size_t row : Dispatcher::firedBy(line))
        keywords.append(QLatin1String(Dispatcher::table()[row].keyword));
    return keywords;
}

// What the script check reports is what the dispatcher runs: the same test, the same order.
TEST(Dispatcher, FiredByNamesTheCommandsALineRunsInTheirOrder)
{
    const struct {
        QString line;
        QStringList fired;
    } cases[] = {
        {"ExcludeTextInLink \"wait\"", {"ExcludeTextInLink", "Wait"}},
        {"AddLinkToFollow \"x ResetResultBox\"", {"AddLinkToFollow", "ResetResultBox"}},
        {"FOLLOWALLLINKSINFOLLOWEND", {"FollowAllLinksInFollow"}},
        // Keywords that look alike do not hold one another.
        {"ExtractAllLinksToFollow", {"ExtractAllLinksToFollow"}},
        {"CheckDoubleLinesCSIn \"result\"", {"CheckDoubleLinesCSIn"}},
        {"RemoveLinesFromFileCSInResult \"a\"", {"RemoveLinesFromFileCSInResult"}},
        {"GenerateLinksToResult \"p$\\1:2:1\\$\"", {"GenerateLinksToResult"}},
        // Only ASCII letters fold: a dotted capital I is no i.
        {QString::fromUtf8("WA\u0130T \"5\""), {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keywordsFiredBy(c.line), c.fired) << c.line.toStdString();
}

// A keyword inside another would fire with it on every line that names the longer one.
TEST(Dispatcher, NoKeywordHoldsAnotherAndEachIsTestedOnce)
{
    const std::vector<DispatchRow> &table = Dispatcher::table();
    for (size_t a = 0; a < table.size(); ++a) {
        for (size_t b = 0; b < table.size(); ++b) {
            if (a != b) {
                EXPECT_FALSE(QString::fromLatin1(table[a].keyword).contains(QLatin1String(table[b].keyword),
                                                                            Qt::CaseInsensitive))
                    << table[a].keyword << " holds " << table[b].keyword;
            }
        }
    }
}

TEST(RunControl, StartEmptiesVisitedRunsEveryLineAndTidiesThreeBoxes)
{
    EngineFixture f;
    f.visited.append("stale");
    f.result.setLines({"r", "r"});
    f.exclude.setLines({"e", "e"});
    f.setScript({"AddLinkToFollow \"u\"", "AddLinkToFollow \"u\"", "AddLinkToFollow \"U\""});
    f.engine.StopRequested = true;
    f.engine.Start();
    EXPECT_FALSE(f.engine.StopRequested);
    EXPECT_EQ(f.visited.count(), 0);
    EXPECT_EQ(f.follow.lines(), (QStringList{"u", "U"}));
    EXPECT_EQ(f.result.lines(), QStringList{"r"});
    EXPECT_EQ(f.exclude.lines(), (QStringList{"e", "e"}));  // not tidied
}

TEST(RunControl, AnEmptyScriptStillTidies)
{
    EngineFixture f;
    f.follow.setLines({"a", "a"});
    f.engine.Start();
    EXPECT_EQ(f.follow.lines(), QStringList{"a"});
}

TEST(RunControl, LinesAddedDuringARunDoNotRunAndRemovedOnesReadEmpty)
{
    EngineFixture f;
    // The user edits the script while line 0 waits for its page.
    f.page("http://a/");
    f.browser.onLoad = [&](const QString &) {
        f.script.append("AddLinkToFollow \"added\"");
        f.script.remove(2);
        f.script.remove(2);
    };
    f.setScript({"SurfToFollowUrlOnly \"http://a/\"", "AddLinkToFollow \"one\"", "AddLinkToFollow \"gone\""});
    f.engine.Start();
    EXPECT_EQ(f.follow.lines(), QStringList{"one"});
}

TEST(RunControl, StopEndsTheRunAfterTheCurrentLineAndStillTidies)
{
    EngineFixture f;
    f.page("http://a/");
    f.browser.onLoad = [&](const QString &) { f.engine.Stop(); };
    f.setScript({"AddLinkToFollow \"x\"", "SurfToFollowUrlOnly \"http://a/\" AddLinkToFollow \"x\"",
                 "AddLinkToFollow \"never\""});
    f.engine.Start();
    EXPECT_TRUE(f.engine.StopRequested);
    // The line in progress completed (its second keyword fired); the next one never ran.
    EXPECT_EQ(f.follow.lines(), (QStringList{"x", "http://a/"}));
    EXPECT_EQ(f.history.lines(), (QStringList{"http://a/", "http://a/"}));
    EXPECT_EQ(f.visited.lines(), QStringList{"http://a/"});
}

TEST(RunControl, ANestedStartRunsTheWholeScriptInsideTheFirst)
{
    EngineFixture f;
    f.page("http://a/");
    int loads = 0;
    f.browser.onLoad = [&](const QString &) {
        if (++loads == 1)
            f.engine.Start();  // pressed while the first run waits for its page
    };
    f.setScript({"SurfToFollowUrlOnly \"http://a/\"", "AddLinkToFollow \"after\""});
    f.engine.Start();
    EXPECT_EQ(loads, 2);
    // The inner run tidied its "after"; the outer run then appended another and tidied again.
    EXPECT_EQ(f.follow.lines(), QStringList{"after"});
    EXPECT_EQ(f.engine.runDepth(), 0);
}

TEST(RunControl, StopDuringANestedRunEndsBothRuns)
{
    EngineFixture f;
    f.page("http://a/");
    int loads = 0;
    f.browser.onLoad = [&](const QString &) {
        if (++loads == 1)
            f.engine.Start();
        else
            f.engine.Stop();
    };
    f.setScript({"SurfToFollowUrlOnly \"http://a/\"", "AddLinkToFollow \"after\""});
    f.engine.Start();
    EXPECT_EQ(f.follow.count(), 0);
}

TEST(RunControl, AnErrorLeavesAtOnceKeepsTheBoxesAndSkipsTheTidy)
{
    EngineFixture f;
    f.setScript({"AddLinkToFollow \"a\"", "AddLinkToFollow \"a\"", "RemoveLinesFromFileInResult \"/nonexistent/list.txt\"",
                 "AddLinkToFollow \"never\""});
    try {
        f.engine.Start();
        FAIL() << "no error";
    } catch (const EngineError &e) {
        EXPECT_TRUE(e.message().contains("/nonexistent/list.txt"));
    }
    EXPECT_EQ(f.follow.lines(), (QStringList{"a", "a"}));
    EXPECT_EQ(f.engine.runDepth(), 0);
}

TEST(RunControl, AFullBoxEndsTheRunWithItsMessage)
{
    EngineFixture f(8);
    f.setScript({"AddLinkToFollow \"1234\"", "AddLinkToFollow \"5678\"", "AddLinkToFollow \"x\""});
    EXPECT_THROW(f.engine.Start(), EngineError);
    EXPECT_EQ(f.follow.lines(), QStringList{"1234"});
}

TEST(RunControl, AHistoryBoxFilledByTheBrowsersOwnReportEndsTheRunWithItsMessage)
{
    // The box overflows inside the browser's DocumentComplete event, during the wait: the error
    // waits for the run's next step instead of unwinding through the event loop.
    for (const bool inBlock : {false, true}) {
        EngineFixture f(40);
        f.page("http://h/long-address-of-page-one");
        f.history.setLines({"earlier visits......"});
        f.follow.setLines({"http://h/long-address-of-page-one"});
        f.setScript(inBlock ? QStringList{"FollowAllLinksInFollow \"0\"", "AddLinkToFollow \"x\"", "FollowAllLinksInFollowEnd"}
                            : QStringList{"SurfToFollowUrlOnly \"http://h/long-address-of-page-one\"", "AddLinkToFollow \"x\""});
        try {
            f.engine.Start();
            ADD_FAILURE() << "no error";
        } catch (const EngineError &e) {
            EXPECT_EQ(e.message(), boxFullMessage());
        }
        EXPECT_EQ(f.history.lines(), QStringList{"earlier visits......"}) << inBlock;
        EXPECT_EQ(f.follow.count(), 1) << inBlock;  // the line after the visit never ran
        EXPECT_EQ(f.engine.runDepth(), 0);
    }
}

} // namespace

namespace {

// The window's breakpoints pause in the line gate: it sees every line before it runs, a block's
// lines on each of its pages, and a false answer (a Stop during the pause) runs nothing more.
TEST(Dispatcher, TheLineGateSeesEveryLineBeforeItRunsAndCanEndTheRun)
{
    EngineFixture f;
    f.page("http://h/a");
    f.page("http://h/b");
    f.follow.setLines({"http://h/a", "http://h/b"});
    f.setScript({"ExcludeTextInLink \"zzz\"", "FollowAllLinksInFollow \"0\"", "Wait \"0\"",
                 "FollowAllLinksInFollowEnd", "ResetExcludeTextBox"});
    QList<int> seen;
    QStringList excludeWhenSeen;
    f.engine.setLineGate([&](int line) {
        seen.append(line);
        excludeWhenSeen.append(f.exclude.lines().join(u','));
        return true;
    });
    f.engine.Start();
    // The block's lines (its end line included) on each page, then the lines after the block
    // start once more at the top level.
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 2, 3, 2, 3, 4}));
    EXPECT_EQ(excludeWhenSeen.first(), "");  // before line 0 ran
    EXPECT_EQ(excludeWhenSeen.last(), "zzz");  // before line 4 ran
    EXPECT_TRUE(f.exclude.lines().isEmpty());

    // Stopped at the second page's block line: that line and everything after it do not run.
    seen.clear();
    int blockLines = 0;
    f.engine.setLineGate([&](int line) {
        seen.append(line);
        if (line == 2 && ++blockLines == 2) {
            f.engine.Stop();
            return false;
        }
        return true;
    });
    f.engine.Start();
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 2}));
    EXPECT_EQ(f.exclude.lines(), QStringList{"zzz"});  // line 4 never ran
    EXPECT_EQ(f.engine.runDepth(), 0);
}

} // namespace
