/*
 * Pins down the text rules of script lines: how parameters are read out of their quotes and
 * written back, how integers are parsed, and how addresses are matched against the visited buffer.
 * The parsing tests work on bare strings. The others go through EngineFixture and change its boxes
 * between calls, to show that the engine answers from their present contents.
 */
#include "CommandLine.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

struct ParameterCase {
    const char *line;
    const char *first;
    const char *second;
};

TEST(CommandLine, ParametersFollowTheQuoteRules)
{
    // Without a second quoted part, the second parameter is the first less its first two
    // characters: "abc" gives c, and 2000 gives 00. An unclosed quote runs to the end of the line,
    // and a line with no quotes is its own first parameter.
    const ParameterCase cases[] = {
        {"FillTextInBrowser \"abc\":\"de\"", "abc", "de"},
        {"CheckIfWebsiteChangeToResult \"abc\":\"\"", "abc", ""},
        {"ExcludeTextInLink \"abc\"", "abc", "c"},
        {"Wait \"2000", "2000", "00"},
        {"ExtractLinksToFollow", "ExtractLinksToFollow", "tractLinksToFollow"},
        {"AddLinkToFollow \"\"", "", ""},
        {"", "", ""},
        {"X \"a\":\"b\":\"c\"", "a", "b"},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(CommandLine::firstParameter(line), QString::fromUtf8(c.first)) << c.line;
        EXPECT_EQ(CommandLine::secondParameter(line), QString::fromUtf8(c.second)) << c.line;
    }
}

// Composed lines read back as the parameters they were made of.
TEST(CommandLine, ComposeWritesTheLineForms)
{
    // No parameters and one empty parameter are different lines: the first has no quotes at all.
    const struct {
        QStringList parameters;
        const char *line;
    } cases[] = {
        {{}, "Cmd"},
        {{""}, "Cmd \"\""},
        {{"a b "}, "Cmd \"a b \""},
        {{"abc", "de"}, "Cmd \"abc\":\"de\""},
        {{"http://x/", ""}, "Cmd \"http://x/\":\"\""},
    };
    for (const auto &c : cases) {
        const QString line = CommandLine::compose(QStringLiteral("Cmd"), c.parameters);
        EXPECT_EQ(line, QString::fromUtf8(c.line));
        // A bare command reads back as its own name, not as an empty parameter, so it has no round
        // trip to check.
        if (!c.parameters.isEmpty()) {
            EXPECT_EQ(CommandLine::firstParameter(line), c.parameters.value(0)) << c.line;
        }
        // With one parameter the second reads back as a tail of the first, so only pairs are
        // compared.
        if (c.parameters.size() == 2) {
            EXPECT_EQ(CommandLine::secondParameter(line), c.parameters.value(1)) << c.line;
        }
    }
}

TEST(CommandLine, EngineReadsParametersFromTheScriptLineAfresh)
{
    EngineFixture f;
    f.setScript({"Wait \"1\"", "FillTextInBrowser \"q\":\"rome\""});
    EXPECT_EQ(f.engine.GetFirstParameter(1), "q");
    EXPECT_EQ(f.engine.GetSecondParameter(1), "rome");
    // The same index must give the new text, which a parameter kept from the earlier read would
    // not.
    f.script.replace(1, "FillTextInBrowser \"q\":\"paris\"");
    EXPECT_EQ(f.engine.GetSecondParameter(1), "paris");
    EXPECT_EQ(f.engine.GetFirstParameter(7), "");  // past the end reads as an empty line
}

struct IntegerCase {
    const char *text;
    bool ok;
    int value;
};

TEST(CommandLine, IsIntegerAcceptsDecimalAndHexadecimalIn32Bits)
{
    // Leading blanks are skipped, but a tab or a trailing blank is refused. The sign comes before
    // the hexadecimal prefix, so -$10 is -16. Hexadecimal may fill all 32 bits and wraps to
    // negative, as $FFFFFFFF gives -1, while decimal must fit the signed range.
    const IntegerCase cases[] = {
        {"12", true, 12},
        {" 12", true, 12},
        {"   -7", true, -7},
        {"+3", true, 3},
        {"$1F", true, 31},
        {"x1f", true, 31},
        {"X10", true, 16},
        {"0x10", true, 16},
        {"0XfF", true, 255},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, int(-2147483647 - 1)},
        {"$FFFFFFFF", true, -1},
        {"007", true, 7},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"12 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"x", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"\t12", false, 0},
        {"1.5", false, 0},
        {"12a", false, 0},
        {"--1", false, 0},
        {"1e3", false, 0},
    };
    for (const auto &c : cases) {
        // No row expects this value, so an accepted text that leaves it unset fails. After a
        // refusal it is not checked.
        int value = 12345;
        EXPECT_EQ(IsInteger(QString::fromUtf8(c.text), &value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(CommandLine, IsVisitedFoldsAsciiLettersOnly)
{
    EngineFixture f;
    EXPECT_FALSE(f.engine.IsVisited("index.html"));  // empty buffer
    f.visited.append("index.html");
    f.visited.append(QString::fromUtf8("http://x/\u00e4"));
    // The whole address must match: a trailing blank or slash makes it another one. The last row
    // differs from the stored address only in the case of a non-ASCII letter.
    const struct {
        const char *url;
        bool visited;
    } cases[] = {
        {"Index.HTML", true},
        {"index.html", true},
        {"index.html ", false},
        {"index.html/", false},
        {"index.htm", false},
        {"http://x/\u00e4", true},
        {"HTTP://X/\u00e4", true},
        {"http://x/\u00c4", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.engine.IsVisited(QString::fromUtf8(c.url)), c.visited) << c.url;

    // The index follows removals and clears.
    f.visited.remove(0);
    // The rows above found this address, so a stale index entry would still answer true here.
    EXPECT_FALSE(f.engine.IsVisited("index.html"));
    f.visited.clear();
    EXPECT_FALSE(f.engine.IsVisited("http://x/\u00e4"));
}

} // namespace
