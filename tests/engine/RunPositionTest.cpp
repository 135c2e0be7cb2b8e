#include "EngineError.h"
#include "EngineFixture.h"
#include "QtPrinters.h"
#include "RunPosition.h"

#include <gtest/gtest.h>

namespace {

// Thrown from the checkpoint to end a run there, as a kill would.
struct Killed {};

QList<QStringList> boxLines(EngineBoxesFixture &f)
{
    return {f.script.lines(), f.follow.lines(), f.result.lines(), f.exclude.lines(), f.only.lines(),
            f.history.lines(), f.visited.lines(), f.deepLinks.lines(), f.sourceView.lines()};
}

void setBoxLines(EngineBoxesFixture &f, const QList<QStringList> &lines)
{
    Box *boxes[] = {&f.script, &f.follow, &f.result, &f.exclude, &f.only, &f.history, &f.visited, &f.deepLinks,
                    &f.sourceView};
    for (int i = 0; i < 9; ++i)
        boxes[i]->setLines(lines[i]);
}

// A small site with the shapes a crawl meets: a tree with shared links, e-mail links, a page
// linking back, a form whose button loads a page, and addresses the filters refuse.
void buildSite(EngineFixture &f)
{
    f.page("http://h/S", {"http://h/A", "http://h/B", "http://h/skip/1", "mailto:s@h"});
    f.page("http://h/A", {"http://h/A1", "http://h/A2", "http://h/B", "mailto:a@h"});
    f.page("http://h/B", {"http://h/B1", "http://h/S", "mailto:b@h"});
    f.page("http://h/A1", {"http://h/C", "mailto:a1@h"});
    f.page("http://h/A2", {"http://h/C", "http://h/skip/2"});
    f.page("http://h/B1", {"http://h/D", "mailto:b1@h"});
    f.page("http://h/C", {"http://h/D"});
    f.page("http://h/D", {"mailto:d@h"});
    f.page("http://h/skip/1", {"mailto:never@h"});
    f.page("http://h/skip/2", {"mailto:never@h"});
    f.page("http://h/T", {"http://h/T1", "http://h/T2"});
    f.page("http://h/T1", {"mailto:t1@h"});
    f.page("http://h/T2", {"mailto:t2@h"});
    FakePage &form = f.page("http://h/F", {"mailto:f@h"});
    form.hasForm = true;
    form.firstForm["q"] = FakeControl{};
    form.firstForm["go"] = FakeControl{QString(), QStringLiteral("http://h/D")};
    for (int i = 1; i <= 3; ++i)
        f.page(QString("http://h/n%1").arg(i), {QString("mailto:n%1@h").arg(i)});
}

struct Script {
    const char *name;
    QStringList lines;
};

const Script kScripts[] = {
    {"a block of depth 1 with a filter and e-mails",
     {"AddLinkToFollow \"http://h/S\"", "ExcludeTextInLink \"/skip/\"", "FollowAllLinksInFollow \"1\"",
      "ExtractEMailsToResult", "FollowAllLinksInFollowEnd", "ResetExcludeTextBox"}},
    {"a block nested in a block, which empties the deep-link buffer under the outer pass",
     {"AddLinkToFollow \"http://h/S\"", "FollowAllLinksInFollow \"1\"", "ExtractEMailLinkToResult",
      "AddLinkToFollow \"http://h/T\"", "FollowAllLinksInFollow \"0\"", "SearchNoTextInSourceToResult \"zz\"",
      "FollowAllLinksInFollowEnd"}},
    {"counters, single visits, a change watch, a form sent and a block",
     {"GenerateLinksToFollow \"http://h/n$\\1:3:1\\$\"", "SurfToFollowUrlOnly \"http://h/F\"",
      "FillTextInBrowser \"q\" \"word\"", "ClickOnButtonInBrowser \"go\"",
      "CheckIfWebsiteChangeToResult \"http://h/C\" \"\"", "OnlyTextInLink \"http://h/\"",
      "FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult", "GetTextBetweenInSourceToResult \"<a\" \">\"",
      "FollowAllLinksInFollowEnd", "MoveLastLineBeforeInResult \" | \"", "CheckDoubleLinesIn \"result\""}},
    {"two blocks one after the other, the second walking what the first left",
     {"AddLinkToFollow \"http://h/A\"", "FollowAllLinksInFollow \"0\"", "ExtractEMailsToResult",
      "FollowAllLinksInFollowEnd", "AddLinkToFollow \"http://h/B\"", "FollowAllLinksInFollow \"2\"",
      "SearchTextInSourceToResult \"mailto\"", "FollowAllLinksInFollowEnd"}},
    {"a visit among the block lines, which shows another page in the middle of a pass",
     {"AddLinkToFollow \"http://h/S\"", "FollowAllLinksInFollow \"1\"", "ExtractEMailsToResult",
      "CheckIfWebsiteChangeToResult \"http://h/T1\" \"0\"", "ExtractEMailLinkToResult", "FollowAllLinksInFollowEnd"}},
};

// Runs the script to its end; with killAt > 0 ends it at that checkpoint and returns the boxes
// and place saved there instead. The number of checkpoints goes to *checkpoints.
struct Saved {
    QList<QStringList> boxes;
    QByteArray position;
};

std::optional<Saved> runUntil(EngineFixture &f, int killAt, int *checkpoints)
{
    std::optional<Saved> saved;
    int count = 0;
    f.engine.setVisitCheckpoint([&](const QByteArray &position) {
        if (++count == killAt) {
            saved = Saved{boxLines(f), position};
            throw Killed{};
        }
    });
    try {
        f.engine.Start();
    } catch (const Killed &) {
    }
    if (checkpoints)
        *checkpoints = count;
    return saved;
}

class ResumedRun : public ::testing::TestWithParam<int> {};

// A run ended at any checkpoint and taken up from the boxes and place saved there ends with the
// same boxes as a run never ended, and visits exactly the pages the ended run had not.
TEST_P(ResumedRun, EqualsTheRunNeverEndedWhereverItWasEnded)
{
    const int lookahead = GetParam();
    for (const Script &script : kScripts) {
        EngineFixture whole;
        buildSite(whole);
        whole.browser.lookaheadWanted = lookahead;
        whole.setScript(script.lines);
        int checkpoints = 0;
        runUntil(whole, 0, &checkpoints);
        ASSERT_GT(checkpoints, 3) << script.name;
        const QList<QStringList> expected = boxLines(whole);

        for (int killAt = 1; killAt <= checkpoints; ++killAt) {
            EngineFixture first;
            buildSite(first);
            first.browser.lookaheadWanted = lookahead;
            first.setScript(script.lines);
            const std::optional<Saved> saved = runUntil(first, killAt, nullptr);
            ASSERT_TRUE(saved) << script.name << " at " << killAt;

            EngineFixture second;
            buildSite(second);
            second.browser.lookaheadWanted = lookahead;
            setBoxLines(second, saved->boxes);
            // A position travels as bytes through the job folder.
            second.engine.Resume(RunPosition::decode(saved->position));
            EXPECT_EQ(boxLines(second), expected) << script.name << ", ended at checkpoint " << killAt;
            EXPECT_EQ(second.browser.navigations, whole.browser.navigations.mid(first.browser.navigations.size()))
                << script.name << ", ended at checkpoint " << killAt;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OneAtATimeAndAhead, ResumedRun, ::testing::Values(0, 4));

TEST(RunPosition, BytesThatAreNoPositionAreRefusedWithAMessage)
{
    EngineFixture f;
    buildSite(f);
    f.setScript(kScripts[1].lines);
    const std::optional<Saved> saved = runUntil(f, 4, nullptr);
    ASSERT_TRUE(saved);
    const QByteArray good = saved->position;
    const QByteArray bad[] = {QByteArray(), good.left(good.size() - 3), good + "x", QByteArray(good).replace(0, 4, "XXXX")};
    for (const QByteArray &bytes : bad) {
        try {
            RunPosition::decode(bytes);
            ADD_FAILURE() << "accepted " << bytes.toHex().constData();
        } catch (const EngineError &e) {
            EXPECT_TRUE(e.message().contains("position")) << e.message().toStdString();
        }
    }
}

// The script box is restored from the job with the position; a position taken in a block line
// that the script no longer has there is refused, not run somewhere else.
TEST(RunPosition, APositionThatDoesNotFitTheScriptIsRefused)
{
    EngineFixture f;
    buildSite(f);
    f.setScript(kScripts[1].lines);
    const std::optional<Saved> saved = runUntil(f, 4, nullptr);
    ASSERT_TRUE(saved);

    EngineFixture other;
    buildSite(other);
    setBoxLines(other, saved->boxes);
    other.setScript({"AddLinkToFollow \"http://h/S\"", "ExtractEMailsToResult"});
    EXPECT_THROW(other.engine.Resume(RunPosition::decode(saved->position)), EngineError);
}

// Job folders hold positions as these bytes: a change to them is a change of the job format.
TEST(RunPosition, ItsBytesStayThoseJobFoldersHold)
{
    RunPosition position;
    position.bufferResets = 3;
    RunFrame line;
    line.line = 2;
    line.keyword = 3;
    RunFrame block;
    block.kind = RunFrame::Block;
    block.line = 3;
    BlockWalk &w = block.walk;
    w.depth = 2;
    w.endLine = 7;
    w.followCount = 5;
    w.place = WalkPlace{1, true, 1, true, 9, 1, true, -1};
    w.pending.entries = {4, 6};
    w.pending.known = 9;
    w.pending.resets = 3;
    RunFrame inner = line;
    inner.line = 5;
    inner.keyword = 29;
    position.frames = {line, block, inner};
    const QByteArray bytes = position.encode();
    EXPECT_EQ(bytes.toHex().toStdString(),
              "474c5250" "0001" "0000000000000003" "00000003"        // magic, version, buffer resets, frames
              "01" "00000002" "00000003"                             // a line: its index and keyword test
              "02" "00000003" "00000000"                             // a block: its start line
              "00000002" "00000007" "00000005" "00000001" "01"       // depth, end, follow count and line, in passes
              "0000000000000001" "01" "00000009" "00000006" "01"     // pass, in it, its count, entry in hand, walked
              "ffffffff" "00000009" "0000000000000003"               // finish from, known, resets
              "01" "00000005" "0000001d");

    const RunPosition back = RunPosition::decode(bytes);
    ASSERT_EQ(back.frames.size(), 3u);
    const BlockWalk &r = back.frames[1].walk;
    EXPECT_EQ(back.frames[2].keyword, 29);
    EXPECT_EQ(r.place.passCount, 9);
    EXPECT_EQ(r.pending.entries, std::vector<int>{6});  // the entry in hand, until the boxes tell the rest
    EXPECT_EQ(r.pending.known, 9);
}

} // namespace
