// robots.txt read and matched as RFC 9309 says, over its own examples and the usual traps.

#include "QtPrinters.h"
#include "RobotsRules.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: parse `robots` for the crawler `agent`, ask about `path`, and expect
// `allowed`. Rows share nothing, so one can be added or removed without touching the verdict of
// another.
struct Case {
    const char *name;
    // Held with its length rather than as a C string, because the binary junk row starts with a
    // NUL byte. That row gives its length, 7, by hand: three junk bytes, three colons and the line
    // end. A plain literal would stop at the NUL and come out empty.
    QByteArray robots;
    QByteArray agent;  // the crawler's product token
    // Written as the bytes the matcher gets, percent-escapes included; no address parser touches
    // it first.
    const char *path;
    bool allowed;
};

// The example of RFC 9309 section 5.1.
const QByteArray kRfcExample = "User-Agent: *\n"
                               "Disallow: *.gif$\n"
                               "Disallow: /example/\n"
                               "Allow: /publications/\n"
                               "\n"
                               "User-Agent: foobot\n"
                               "Disallow:/\n"
                               "Allow:/example/page.html\n"
                               "Allow:/example/allowed.gif\n"
                               "\n"
                               "User-Agent: barbot\n"
                               "User-Agent: bazbot\n"
                               "Disallow: /example/page.html\n"
                               "\n"
                               "User-Agent: quxbot\n";

// Section 5.2: the longest match wins.
const QByteArray kLongestMatch = "User-Agent: foobot\n"
                                 "Allow: /example/page/\n"
                                 "Disallow: /example/page/disallowed.gif\n";

// Rows may copy the texts above because objects in one source file are initialised in order of
// definition; moved above them, the table would copy strings not yet built. Where rules compete,
// length decides: for /a/b/c, Disallow /a/b has 4 characters and beats Allow /a with 2, though
// Allow stands last. With /a on both sides the lengths tie and Allow wins. The rows with ツ need
// this source read and compiled as UTF-8, since they count on the bytes E3 83 84.
const Case kCases[] = {
    // RFC 9309 5.1, crawler by crawler.
    {"foobot: its group's allow", kRfcExample, "foobot", "/example/page.html", true},
    {"foobot: its group's allowed gif", kRfcExample, "foobot", "/example/allowed.gif", true},
    {"foobot: everything else refused", kRfcExample, "foobot", "/publications/", false},
    {"foobot: the root refused", kRfcExample, "foobot", "/", false},
    {"barbot shares a group with bazbot", kRfcExample, "barbot", "/example/page.html", false},
    {"bazbot: the shared rule", kRfcExample, "bazbot", "/example/page.html", false},
    {"bazbot: nothing else refused", kRfcExample, "bazbot", "/example/other.html", true},
    {"bazbot: the * group does not apply", kRfcExample, "bazbot", "/x.gif", true},
    {"quxbot: an empty group refuses nothing", kRfcExample, "quxbot", "/example/page.html", true},
    {"other crawlers: the * group's $ rule", kRfcExample, "Gleanor", "/pics/x.gif", false},
    {"other crawlers: $ anchors at the end", kRfcExample, "Gleanor", "/pics/x.gif?size=2", true},
    {"other crawlers: a folder refused", kRfcExample, "Gleanor", "/example/page.html", false},
    {"other crawlers: a folder allowed", kRfcExample, "Gleanor", "/publications/a.html", true},
    {"other crawlers: unnamed paths allowed", kRfcExample, "Gleanor", "/index.html", true},
    {"group names ignore letter case", kRfcExample, "FooBot", "/publications/", false},
    // RFC 9309 5.2.
    {"longest match: the longer disallow", kLongestMatch, "foobot", "/example/page/disallowed.gif", false},
    {"longest match: the shorter allow", kLongestMatch, "foobot", "/example/page/", true},
    {"longest match: below the allow", kLongestMatch, "foobot", "/example/page/other.gif", true},
    {"order does not matter, length does", "User-agent: *\nDisallow: /a/b\nAllow: /a\n", "x", "/a/b/c", false},
    {"an allow wins a tie", "User-agent: *\nDisallow: /a\nAllow: /a\n", "x", "/a", true},
    // Wildcards and the end anchor.
    {"* in the middle", "User-agent: *\nDisallow: /this/*/exactly\n", "x", "/this/path/exactly", false},
    {"* matches nothing too", "User-agent: *\nDisallow: /a*b\n", "x", "/ab", false},
    {"* is greedy enough", "User-agent: *\nDisallow: /a*b*c$\n", "x", "/a-b-b-c", false},
    {"$ refuses a longer path", "User-agent: *\nDisallow: /this/path/exactly$\n", "x", "/this/path/exactly/", true},
    {"$ matches the whole path", "User-agent: *\nDisallow: /this/path/exactly$\n", "x", "/this/path/exactly", false},
    {"the query is part of the path", "User-agent: *\nDisallow: /*?sid=\n", "x", "/shop?sid=12", false},
    {"a rule matches from the start only", "User-agent: *\nDisallow: /private\n", "x", "/public/private", true},
    {"a rule is a prefix", "User-agent: *\nDisallow: /private\n", "x", "/private-files/a", false},
    {"Allow / with $ opens only the root", "User-agent: *\nDisallow: /\nAllow: /$\n", "x", "/", true},
    {"... and nothing below it", "User-agent: *\nDisallow: /\nAllow: /$\n", "x", "/a", false},
    // Empty and odd rules.
    {"an empty Disallow refuses nothing", "User-agent: *\nDisallow:\n", "x", "/anything", true},
    {"an empty Disallow beside a real one", "User-agent: *\nDisallow:\nDisallow: /x\n", "x", "/x", false},
    {"a pattern without a slash gets one", "User-agent: *\nDisallow: private\n", "x", "/private/a", false},
    {"rules before any user-agent are ignored", "Disallow: /\nUser-agent: *\nDisallow: /x\n", "x", "/a", true},
    {"no group at all: everything allowed", "# nothing here\n", "x", "/a", true},
    {"/robots.txt itself is always allowed", "User-agent: *\nDisallow: /\n", "x", "/robots.txt", true},
    // Groups.
    {"a named group replaces the * group", "User-agent: *\nDisallow: /\n\nUser-agent: Gleanor\nDisallow: /x\n",
     "Gleanor", "/a", true},
    {"groups for one agent are merged", "User-agent: gleanor\nDisallow: /a\n\nUser-agent: *\nDisallow: /b\n\n"
                                        "User-agent: Gleanor\nDisallow: /c\n",
     "Gleanor", "/c", false},
    {"a merged group keeps both", "User-agent: gleanor\nDisallow: /a\n\nUser-agent: Gleanor\nDisallow: /c\n",
     "Gleanor", "/a", false},
    {"a user-agent with a version names its product", "User-agent: Gleanor/1.1\nDisallow: /\n", "Gleanor", "/a", false},
    {"a longer name is another crawler", "User-agent: GleanorPlus\nDisallow: /\n", "Gleanor", "/a", true},
    {"a sitemap line ends no group", "User-agent: a\nSitemap: http://x/s.xml\nUser-agent: b\nDisallow: /\n", "a",
     "/p", false},
    // Lines.
    {"comments are cut", "User-agent: * # all\nDisallow: /a # not /b\n", "x", "/b", true},
    {"keys ignore letter case and blanks", "USER-AGENT :*\n  disallow :  /a\n", "x", "/a", false},
    {"CR line ends", "User-agent: *\rDisallow: /a\r", "x", "/a", false},
    {"CRLF line ends", "User-agent: *\r\nDisallow: /a\r\n", "x", "/a", false},
    {"a byte-order mark at the start", "\xEF\xBB\xBFUser-agent: *\nDisallow: /a\n", "x", "/a", false},
    {"no final line end", "User-agent: *\nDisallow: /a", "x", "/a", false},
    {"binary junk is ignored", QByteArray("\x00\xff\xfe:::\n", 7) + "User-agent: *\nDisallow: /a\n", "x", "/a", false},
    // Percent-encoding (RFC 9309 2.2.2).
    {"non-ASCII in a rule matches its encoding", "User-agent: *\nDisallow: /foo/bar/ツ\n", "x", "/foo/bar/%E3%83%84",
     false},
    {"an encoded rule matches the same", "User-agent: *\nDisallow: /foo/bar/%E3%83%84\n", "x", "/foo/bar/%E3%83%84",
     false},
    {"hex digits in either case", "User-agent: *\nDisallow: /foo/bar/%e3%83%84\n", "x", "/foo/bar/%E3%83%84", false},
    {"encoded unreserved characters are plain", "User-agent: *\nDisallow: /foo/bar/%62%61%7A\n", "x", "/foo/bar/baz",
     false},
    {"... in the path too", "User-agent: *\nDisallow: /foo/bar/baz\n", "x", "/foo/bar/%62az", false},
    {"an encoded slash is not a slash", "User-agent: *\nDisallow: /a/b\n", "x", "/a%2Fb", true},
    {"a query matches as written", "User-agent: *\nDisallow: /foo/bar?baz=quz\n", "x", "/foo/bar?baz=quz", false},
};

// Adds no state of its own: it only gives the parameterised test below its row type.
class RobotsRulesCases : public testing::TestWithParam<Case> {};

// Runs once for each row, parsing the text anew each time, so a verdict can't depend on an earlier
// row.
TEST_P(RobotsRulesCases, Verdict)
{
    const Case &c = GetParam();
    const RobotsRules rules = RobotsRules::parse(c.robots, {c.agent});
    // The explicit QByteArray picks the overload that takes a path as bytes, not the one for a
    // QUrl, which has its own test below. A failure prints the row's name and its whole robots
    // text, as the test's own name carries only a number.
    EXPECT_EQ(rules.allows(QByteArray(c.path)), c.allowed) << c.name << "\n" << c.robots.toStdString();
}

// With no name generator given, gtest numbers the tests by their place in the table. A row put in
// the middle shifts the numbers of those after it, which matters to anyone filtering by number.
INSTANTIATE_TEST_SUITE_P(RobotsRulesTest, RobotsRulesCases, testing::ValuesIn(kCases));

// Goes through the QUrl overload, where the path and query must first be taken out of the address
// and encoded before rules can be matched.
TEST(RobotsRulesTest, AddressesAreMatchedByTheirEncodedPathAndQuery)
{
    const RobotsRules rules = RobotsRules::parse("User-agent: *\nDisallow: /foo/bar/%E3%83%84\nDisallow: /*?x=1$\n"
                                                 "Disallow: /index$\n",
                                                 {"Gleanor"});
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"http://h/foo/bar/ツ", false},      {"http://h/foo/bar/%E3%83%84", false}, {"http://h/q?x=1", false},
        {"http://h/q?x=1#frag", false},      {"http://h/q?x=12", true},           {"http://h", true},
        {"http://h/index", false},           {"http://h/index?", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rules.allows(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
    // An address without a path still asks for the root, so it yields a slash and not an empty
    // string, which a rule such as Disallow: / could not match.
    EXPECT_EQ(RobotsRules::pathOf(QUrl("http://h")), "/");
}

TEST(RobotsRulesTest, CrawlDelayOfTheChosenGroups)
{
    // Gleanor has two groups here, spelled in different letter case and with different delays,
    // beside the * group, so each expected number can be traced to its source.
    const QByteArray robots = "User-agent: *\nCrawl-delay: 7\n\nUser-agent: Gleanor\nCrawl-delay: 0.5\nDisallow: /x\n"
                              "\nUser-agent: gleanor\nCrawl-delay: 2\n";
    // Both Gleanor groups are taken together and give 2, not the 0.5 of the first, nor the 7 of
    // the * group. The delay is an optional, and an empty one equals no number, so a missing delay
    // fails here too.
    EXPECT_EQ(RobotsRules::parse(robots, {"Gleanor"}).crawlDelay(), 2.0);
    // No group names this crawler, so it falls back to the * group and its delay.
    EXPECT_EQ(RobotsRules::parse(robots, {"other"}).crawlDelay(), 7.0);
    // A delay that can't be read leaves the optional empty instead of turning into 0, so callers
    // can tell "none given" from "no wait". A negative number is treated the same way.
    EXPECT_FALSE(RobotsRules::parse("User-agent: *\nCrawl-delay: soon\n", {"x"}).crawlDelay().has_value());
    EXPECT_FALSE(RobotsRules::parse("User-agent: *\nCrawl-delay: -3\n", {"x"}).crawlDelay().has_value());
}

TEST(RobotsRulesTest, OnlyTheFirst500KiBAreRead)
{
    // 10 MB: a rule early on counts, one past the limit does not, nor does the line the limit cuts.
    QByteArray robots = "User-agent: *\nDisallow: /early\n";
    // Each filler line is 119 bytes: 18 for the key and path start, 100 letters and the line end.
    // The loop below and the rule count at the end both build on this size.
    const QByteArray filler = "Disallow: /filler/" + QByteArray(100, 'f') + "\n";
    // Stops just short of the limit so that the next line straddles it. For 500 KiB, or 512000
    // bytes: the text starts with 31 bytes, and 4302 fillers bring it to 511969. That leaves 31
    // bytes, while the line added next is 129 long. Changing the filler or the opening lines moves
    // this point, so work it out again.
    while (robots.size() < RobotsRules::kMaxBytes - 60)
        robots += filler;
    robots += "Disallow: /cut-by-the-limit-" + QByteArray(100, 'c') + "\n";
    // These lines lie wholly past the limit, so none of them may become a rule.
    while (robots.size() < 10 * 1024 * 1024)
        robots += "Disallow: /late\n";
    const RobotsRules rules = RobotsRules::parse(robots, {"Gleanor"});
    EXPECT_FALSE(rules.allows(QByteArray("/early")));
    EXPECT_TRUE(rules.allows(QByteArray("/late")));
    EXPECT_TRUE(rules.allows(QByteArray("/cut")));
    EXPECT_TRUE(rules.allows(QByteArray("/cut-by-the-limit-")));
    // Shows that reading stopped, not merely that late rules failed to match. With the numbers
    // above, 512000 / 119 gives 4302, so the bound is 4304; the early rule and the fillers make
    // 4303. Counting the cut line as a rule would already reach the bound.
    EXPECT_LT(rules.ruleCount(), int(RobotsRules::kMaxBytes / filler.size()) + 2);
}

// Both ready-made rule sets come without any text being parsed. Even the one that refuses
// everything keeps /robots.txt open, as parsed rules do.
TEST(RobotsRulesTest, DisallowAllRefusesAllButRobotsTxt)
{
    const RobotsRules rules = RobotsRules::disallowAll();
    EXPECT_FALSE(rules.allows(QByteArray("/")));
    EXPECT_FALSE(rules.allows(QByteArray("/a?b")));
    EXPECT_TRUE(rules.allows(QByteArray("/robots.txt")));
    EXPECT_TRUE(RobotsRules::allowAll().allows(QByteArray("/a")));
}

} // namespace
