#include "Box.h"
#include "LookaheadGuess.h"
#include "QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// A walk over follow box F0..F4 (begun with all five) and a deep-link buffer D0..D9, of which
// the first six are sorted out and D1, D3 and D4 still pending.
struct GuessCase {
    const char *name;
    GuessPoint at;
    int depth;
    int lookahead;
    QStringList expected;
    QSet<QString> leftAlone = {};
};

void PrintTo(const GuessCase &c, std::ostream *out)
{
    *out << c.name;
}

class LookaheadGuessTest : public testing::TestWithParam<GuessCase> {};

TEST_P(LookaheadGuessTest, NamesWhatTheWalkVisitsNextInItsOrder)
{
    const GuessCase &c = GetParam();
    MemoryBox follow(0, {"F0", "F1", "F2", "F3", "F4", "added by the block"});
    MemoryBox deepLinks(0, {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9"});
    BlockWalk walk;
    walk.depth = c.depth;
    walk.followCount = 5;
    walk.pending.entries = {1, 3, 4};
    walk.pending.known = 6;
    const GuessSources sources{follow, deepLinks, true, c.lookahead,
                               [&](const QString &url) { return c.leftAlone.contains(url); }};
    const QString current = c.at.pass < 0 ? follow.line(c.at.followIndex) : deepLinks.line(3);
    EXPECT_EQ(guessUpcoming(current, c.at, walk, sources), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, LookaheadGuessTest,
    testing::Values(
        // At a follow-box line: the pending entries, the buffer beyond them, the next follow-box lines.
        GuessCase{"follow line", {1, -1, 0, 0}, 0, 64,
                  {"D1", "D3", "D4", "D6", "D7", "D8", "D9", "F2", "F3", "F4"}},
        GuessCase{"follow line, no passes", {1, -1, 0, 0}, -1, 64, {"F2", "F3", "F4"}},
        GuessCase{"follow line, some left alone", {0, -1, 0, 0}, 0, 64, {"D1", "D6", "D9", "F1", "F4"},
                  {"D3", "D4", "D7", "D8", "F2", "F3"}},
        // In a pass: the rest of it, then what the next pass walks (the buffer beyond its start).
        GuessCase{"a pass with more to come", {2, 0, 1, 8}, 1, 64, {"D4", "D8", "D9"}},
        // In the last pass: the rest of it, the next follow-box lines, then the links collected.
        GuessCase{"the last pass", {2, 1, 1, 8}, 1, 64, {"D4", "F3", "F4", "D8", "D9"}},
        GuessCase{"the last pass of the last follow line", {4, 1, 1, 8}, 1, 64, {"D4"}},
        // The guess stops once it names as many documents as the browser loads ahead.
        GuessCase{"lookahead 2", {1, -1, 0, 0}, 0, 2, {"D1", "D3"}},
        GuessCase{"lookahead 2, the page's own address skipped", {2, 0, 0, 8}, 1, 2, {"D4", "D8"}}),
    [](const testing::TestParamInfo<GuessCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Fragments of one document are loaded once: they do not count as documents, and those of the
// page in hand not at all. Repeated addresses are named once.
TEST(LookaheadGuess, CountsDocumentsNotFragmentsAndNamesEachAddressOnce)
{
    MemoryBox follow(0, {"http://h/A#1", "http://h/A#2", "http://h/A#1", "http://h/A#3", "http://h/B#1",
                         "http://h/B#2", "http://h/C", "http://h/D"});
    MemoryBox deepLinks(0);
    BlockWalk walk;
    walk.depth = -1;
    walk.followCount = follow.count();
    const GuessSources sources{follow, deepLinks, true, 2, [](const QString &) { return false; }};
    EXPECT_EQ(guessUpcoming("http://h/A#1", GuessPoint{0, -1, 0, 0}, walk, sources),
              (QStringList{"http://h/A#2", "http://h/A#3", "http://h/B#1", "http://h/B#2", "http://h/C"}));
}

// A buffer emptied under the walk leaves nothing to go on; a long run of addresses the walk
// leaves alone is looked at only so far (16 lines per document loaded ahead, and 64), however
// many follow.
TEST(LookaheadGuess, GivesUpOnAnEmptiedBufferAndAfterSoManyLines)
{
    MemoryBox follow(0);
    for (int i = 0; i < 1000; ++i)
        follow.append(QStringLiteral("http://h/%1").arg(i));
    MemoryBox deepLinks(0, {"http://h/deep"});
    BlockWalk walk;
    walk.followCount = follow.count();
    walk.pending.known = 1;
    walk.pending.entries = {0};
    const GuessPoint atTheFirst{0, -1, 0, 0};
    const auto nothingAlone = [](const QString &) { return false; };
    EXPECT_TRUE(guessUpcoming("http://h/0", atTheFirst, walk, {follow, deepLinks, false, 4, nothingAlone}).isEmpty());

    const auto allButOneAlone = [](const QString &url) { return url != u"http://h/wanted"; };
    // The buffer's line and follow-box lines 1 to 127 make the 128 lines looked at.
    for (const int line : {127, 128}) {
        MemoryBox someFollow(0, follow.lines());
        someFollow.replace(line, "http://h/wanted");
        EXPECT_EQ(guessUpcoming("http://h/0", atTheFirst, walk, {someFollow, deepLinks, true, 4, allButOneAlone}),
                  line == 127 ? QStringList{"http://h/wanted"} : QStringList())
            << line;
    }
}

} // namespace
