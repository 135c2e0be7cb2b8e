// The history of the pages shown, fed as the browser feeds it, without Chromium.

#include "QtPrinters.h"
#include "ShownHistory.h"

#include <gtest/gtest.h>

namespace {

// The entries in a line, the current one in brackets, a walk's target marked ">".
std::string describe(const ShownHistory &history)
{
    std::string line;
    for (int i = 0; i < history.size(); ++i) {
        const std::string entry = history.at(i).toStdString();
        line += i ? " " : "";
        // During a walk the brackets stay on the page last shown, since current() moves only once
        // shown() lands the walk.
        line += i == history.current() ? "[" + entry + "]" : entry;
    }
    return line;
}

// No walk is started between the addresses, so each one that differs from the entry before it is
// appended and the last becomes current.
ShownHistory shownInTurn(std::initializer_list<const char *> urls, int capacity = ShownHistory::kCapacity)
{
    ShownHistory history(capacity);
    for (const char *url : urls)
        history.shown(QString::fromLatin1(url));
    return history;
}

TEST(ShownHistory, EmptyHasNowhereToGo)
{
    ShownHistory history;
    EXPECT_FALSE(history.canGoBack());
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(history.back(), std::nullopt);
    EXPECT_EQ(history.forward(), std::nullopt);
    history.shown(QStringLiteral("a"));
    EXPECT_FALSE(history.canGoBack());
    EXPECT_EQ(describe(history), "[a]");
}

TEST(ShownHistory, PagesComeInOrderAndTheSameAddressAgainKeepsItsEntry)
{
    // The second "b" equals the current entry and adds nothing; the last one follows "c", so it is
    // appended although "b" is already in the list.
    EXPECT_EQ(describe(shownInTurn({"a", "b", "b", "c", "b"})), "a b c [b]");
}

TEST(ShownHistory, AWalkMovesThePlaceAtOnceAndLandsWhereItsPageIsShown)
{
    ShownHistory history = shownInTurn({"a", "b", "c"});
    EXPECT_EQ(history.back(), QStringLiteral("b"));
    EXPECT_TRUE(history.canGoForward());  // counted from the walk's place
    EXPECT_EQ(history.back(), QStringLiteral("a"));  // a second press goes a step further
    EXPECT_FALSE(history.canGoBack());
    EXPECT_EQ(describe(history), "a b [c]");
    history.shown(QStringLiteral("a"));
    EXPECT_EQ(describe(history), "[a] b c");
    EXPECT_EQ(history.forward(), QStringLiteral("b"));
    // The walk to "b" is still pending, so "b2" overwrites that entry instead of being appended,
    // and "c" stays ahead.
    history.shown(QStringLiteral("b2"));  // the page moved on (a redirect): the entry follows it
    EXPECT_EQ(describe(history), "a [b2] c");
}

TEST(ShownHistory, AWalkWithoutAPageOrReplacedByANewLoadLeavesThePlace)
{
    ShownHistory history = shownInTurn({"a", "b", "c"});
    history.back();
    history.nothingShown();
    EXPECT_EQ(describe(history), "a b [c]");
    // Going forward was possible from the walk's place at "b"; with the walk dropped, the place is
    // "c" again, the last entry.
    EXPECT_FALSE(history.canGoForward());

    history.back();
    // This gives up the walk to "b"; were it still pending, "d" would land on that entry and give
    // "a [d] c".
    history.navigating();
    history.shown(QStringLiteral("d"));
    EXPECT_EQ(describe(history), "a b c [d]");
}

TEST(ShownHistory, ANewPageDropsThePagesAheadOfThePlace)
{
    ShownHistory history = shownInTurn({"a", "b", "c"});
    history.back();
    // The walk has to land first, or "x" would be taken as its landing and replace "b" with "c"
    // kept.
    history.shown(QStringLiteral("b"));
    history.shown(QStringLiteral("x"));
    EXPECT_EQ(describe(history), "a b [x]");
    EXPECT_FALSE(history.canGoForward());
}

TEST(ShownHistory, BeyondItsCapacityTheOldestGo)
{
    ShownHistory history = shownInTurn({"a", "b", "c", "d"}, 3);
    EXPECT_EQ(describe(history), "b c [d]");
    history.back();
    // Two steps from "d" reach "b", now the oldest entry because "a" was dropped.
    history.back();
    EXPECT_FALSE(history.canGoBack());
}

} // namespace
