/*
 * Runs the engine's script commands that read a page's source or work on its first form, against a
 * fake browser whose pages are set up in memory. The source tests show one page with a chosen
 * source, run script lines or call the engine directly, and compare the lines that arrive in the
 * boxes. The form tests read control values and recorded navigations instead. CommandsMaker takes
 * the first and last script line to run, counted from 0 and both included, so a test can stop
 * between two lines and look at the state.
 */
#include "EngineError.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class Source : public ::testing::Test {
protected:
    void show(const std::optional<QString> &source)
    {
        // The address stays the same from call to call, so a later case replaces the source of the
        // earlier one. A nullopt source is a case of its own, distinct from an empty string.
        f.page("http://h/p").source = source;
        f.browser.show("http://h/p");
    }
    EngineFixture f;
};

TEST_F(Source, TheFourSearchCommandsRecordTheAddressIntoTheirBox)
{
    // This pair pins down how far case folding goes: TITLE finds Title, but a capital umlaut does
    // not find the small one.
    const QString aUml = QString::fromUtf8("\u00e4"), AUml = QString::fromUtf8("\u00c4");
    const struct {
        QString source, text;
        bool found;
    } cases[] = {
        {"<title>Hello</title>", "TITLE", true},
        {"<title>Hello</title>", "missing", false},
        {"<p>" + aUml + "</p>", AUml, false},
        {"a\nb", "a\nb", false},  // a text across a line break is never found
        {"a\nb", "ab", false},
        {"abc", "", false},       // an empty text is never found
        {QString(5000, u'x') + "needle", "NEEDLE", true},
    };
    // wantFound is the search outcome on which the command records the address, and toResult picks
    // the box it goes to.
    const struct {
        const char *command;
        bool wantFound;
        bool toResult;
    } commands[] = {
        {"SearchTextInSourceToResult", true, true},
        {"SearchTextInSourceToFollow", true, false},
        {"SearchNoTextInSourceToFollow", false, false},
        {"SearchNoTextInSourceToResult", false, true},
    };
    for (const auto &c : cases) {
        for (const auto &cmd : commands) {
            // The 28 combinations share one fixture, so lines left by the previous one would spoil
            // the comparison.
            f.result.clear();
            f.follow.clear();
            show(c.source);
            f.setScript({QString("%1 \"%2\"").arg(cmd.command, c.text)});
            f.engine.CommandsMaker(0, 0);
            // For the text "missing", found is false: the two SearchNoText commands then record
            // the address and the two SearchText commands record nothing.
            const bool recorded = c.found == cmd.wantFound;
            Box &target = cmd.toResult ? f.result : f.follow;
            Box &other = cmd.toResult ? f.follow : f.result;
            EXPECT_EQ(target.lines(), recorded ? QStringList{"http://h/p"} : QStringList{})
                << cmd.command << " / " << c.text.left(20).toStdString();
            EXPECT_EQ(other.count(), 0);
        }
    }
}

TEST_F(Source, WithoutASourceNothingIsFound)
{
    // A page without a source counts as one where the text is not found, so of the two commands
    // just the SearchNoText one records, which makes a single line.
    show(std::nullopt);
    f.setScript({"SearchTextInSourceToResult \"a\"", "SearchNoTextInSourceToResult \"a\""});
    f.engine.CommandsMaker(0, 1);
    EXPECT_EQ(f.result.lines(), QStringList{"http://h/p"});
    EXPECT_EQ(f.search.count(), 0);
}

TEST_F(Source, TextBetweenTakesThePieceBetweenTheFirstStartAndTheFirstEndAfterIt)
{
    const QString longPrefix(200000, u'.');
    // An expected line is the piece, " - " and the address. The search for B starts after the end
    // of A: in <b>bold</b> with B ">", the bracket inside A is passed over and the piece is
    // "bold</b". If B occurs inside A and not after it, an empty piece is recorded, whereas a B
    // that comes before A, or on a later line, gives no line at all. The first line holding A
    // decides; later lines are not tried.
    const struct {
        const char *name;
        QString source, a, b;
        QStringList result;
    } cases[] = {
        {"simple", "x <b>Price: 12</b> y", "<b>", "</b>", {"Price: 12 - http://h/p"}},
        {"case of A and B folded, extract kept", "<TD>Ann</td>", "<td>", "</TD>", {"Ann - http://h/p"}},
        {"first A's line only", "no\n<i>one</i><i>two</i>\n<i>three</i>", "<i>", "</i>", {"one - http://h/p"}},
        {"B only on a later line", "<i>one\n</i>", "<i>", "</i>", {}},
        {"B only before A", "</i> <i>one", "<i>", "</i>", {}},
        {"later line has both, still nothing", "</i><i>\n<i>x</i>", "<i>", "</i>", {}},
        {"empty A", "abc", "", "c", {}},
        {"empty B", "abc", "a", "", {}},
        {"adjacent", "[]", "[", "]", {" - http://h/p"}},
        {"first B inside A, none after it", "x <b> y", "<b>", "b", {" - http://h/p"}},
        {"first B inside A, another after it", "<b>bold</b>", "<b>", ">", {"bold</b - http://h/p"}},
        {"past 4096 characters", longPrefix + "<k>v</k>", "<k>", "</k>", {"v - http://h/p"}},
    };
    for (const auto &c : cases) {
        f.result.clear();
        show(c.source);
        f.engine.GetTextBetweenInSourceToResult(c.a, c.b);
        EXPECT_EQ(f.result.lines(), c.result) << c.name;
    }
}

TEST_F(Source, TheTextBetweenCommandTakesBothParameters)
{
    show("<h1>Title</h1>");
    f.setScript({"GetTextBetweenInSourceToResult \"<h1>\":\"</h1>\""});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.result.lines(), QStringList{"Title - http://h/p"});
}

TEST(Forms, FillingAndClickingWorkOnTheFirstFormOnly)
{
    EngineFixture f;
    FakePage &page = f.page("http://h/form");
    page.hasForm = true;
    page.firstForm["q"] = {"old", ""};
    page.firstForm["go"] = {"", "http://h/search"};
    f.page("http://h/search?q=rome");
    f.browser.show("http://h/form");

    f.setScript({"FillTextInBrowser \"q\":\"\"", "FillTextInBrowser \"q\":\"rome\"", "ClickOnButtonInBrowser \"go\""});
    // Stops after the first line, because the second one fills the same field again and would hide
    // the emptied value.
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.browser.control("q")->value, "");  // an empty value empties the field
    f.engine.CommandsMaker(1, 2);
    EXPECT_EQ(f.browser.navigations, QStringList{"http://h/search?q=rome"});
    // The click does not wait: the next line still sees the form's page.
    EXPECT_EQ(f.browser.LocationURL(), "http://h/form");

    f.browser.show("http://h/form");
    f.setScript({"FillTextInBrowser \"query\""});  // one parameter: the second is it less two characters
    page.firstForm["query"] = {};
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.browser.control("query")->value, "ery");
}

TEST(Forms, AMissingFormOrControlEndsTheRunNamingWhatWasMissing)
{
    const struct {
        bool hasForm;
        const char *script;
        const char *message;
    } cases[] = {
        {false, "FillTextInBrowser \"q\":\"x\"", "no form on the page"},
        {false, "ClickOnButtonInBrowser \"go\"", "no form on the page"},
        {true, "FillTextInBrowser \"nope\":\"x\"", "no control \"nope\" in the first form"},
        {true, "ClickOnButtonInBrowser \"nope\"", "no control \"nope\" in the first form"},
    };
    for (const auto &c : cases) {
        EngineFixture f;
        f.page("http://h/").hasForm = c.hasForm;
        f.browser.show("http://h/");
        // If the run went on after the failing line, this second line would put an entry into the
        // follow box, which must still be empty at the end.
        f.setScript({c.script, "AddLinkToFollow \"never\""});
        try {
            f.engine.Start();
            ADD_FAILURE() << "no error for " << c.script;
        } catch (const EngineError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(f.follow.count(), 0);
    }
}

} // namespace
