/*
 * Checks page change detection from the checksum up: UpdateCrc32 alone, then pageChecksum over the
 * source box, then script lines that compare a page with the checksum stored in them. The
 * ChangeDetection tests set up a page and a script and run it. The stored checksum lives in the
 * script line itself, so several tests run the same line twice and read it back. AD957AB0 is the
 * checksum of "abc" wherever it appears.
 */
#include "Crc32.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Crc32, StandardCheckValue)
{
    const char digits[] = "123456789";
    // The caller seeds with all ones and inverts only the final value. The returned running value
    // is not inverted, so it can be passed straight in for the next piece.
    EXPECT_EQ(~UpdateCrc32(0xFFFFFFFFu, digits, 9), 0xCBF43926u);
    // In pieces it is the same.
    EXPECT_EQ(~UpdateCrc32(UpdateCrc32(0xFFFFFFFFu, digits, 4), digits + 4, 5), 0xCBF43926u);
}

TEST(Crc32, PageChecksumCoversEveryByteOfTheJoinedText)
{
    // An empty page still gives eight digits, which keeps it distinct from the empty parameter
    // that means nothing is stored yet.
    const struct {
        QStringList source;
        const char *checksum;
    } cases[] = {
        {{"abc"}, "AD957AB0"},
        {{"abcd"}, "145D2753"},
        {{"abXY"}, "599F104D"},  // a change in the second half is seen
        {{"ab", "cd"}, "145D2753"},  // line breaks drop out
        {{}, "00000000"},
    };
    for (const auto &c : cases) {
        EngineFixture f;
        f.sourceView.setLines(c.source);
        EXPECT_EQ(f.engine.pageChecksum(), c.checksum) << c.source.join('|').toStdString();
    }
}

class ChangeDetection : public ::testing::Test {
protected:
    void setSource(const QString &s) { f.page("http://h/watch").source = s; }
    // Start would remove duplicate lines from the result box at the end, and these tests count
    // repeated reports, so the lines are run directly.
    void run() { f.engine.CommandsMaker(0, f.script.count() - 1); }
    EngineFixture f;
};

TEST_F(ChangeDetection, StoresOnTheFirstRunThenReportsEveryRunAfterAChange)
{
    setSource("abc");
    f.setScript({"CheckIfWebsiteChangeToResult \"http://h/watch\":\"\""});
    run();
    // Storing drops the line's second-to-last character and appends the checksum and a quote: the
    // ending :"" becomes :"AD957AB0".
    EXPECT_EQ(f.script.line(0), "CheckIfWebsiteChangeToResult \"http://h/watch\":\"AD957AB0\"");
    EXPECT_EQ(f.result.count(), 0);
    run();  // unchanged
    EXPECT_EQ(f.result.count(), 0);
    setSource("abd");
    // A report leaves the stored checksum alone, so the second run differs from it again.
    run();
    run();
    EXPECT_EQ(f.result.lines(), (QStringList{"http://h/watch", "http://h/watch"}));
    EXPECT_EQ(f.script.line(0), "CheckIfWebsiteChangeToResult \"http://h/watch\":\"AD957AB0\"");
    EXPECT_EQ(f.sourceView.lines(), QStringList{"abd"});
}

TEST_F(ChangeDetection, ToFollowAppendsTheParameterNotTheReportedAddress)
{
    f.page("http://h/watch").redirectTo = "http://h/moved";
    f.page("http://h/moved").source = "new";
    // A stored value that cannot match makes the very first run report.
    f.setScript({"CheckIfWebsiteChangeToFollow \"http://h/watch\":\"00000001\""});
    run();
    EXPECT_EQ(f.follow.lines(), QStringList{"http://h/watch"});
}

TEST_F(ChangeDetection, StoredChecksumsCompareWithoutAsciiCase)
{
    setSource("abc");
    f.setScript({"CheckIfWebsiteChangeToResult \"http://h/watch\":\"ad957ab0\""});
    run();
    EXPECT_EQ(f.result.count(), 0);
}

TEST_F(ChangeDetection, OddLinesAreRewrittenOrComparedAsWritten)
{
    setSource("abc");
    const struct {
        const char *line;
        const char *after;
        int reported;
    } cases[] = {
        // A blank after the empty parameter: the closing quote goes, so every run reports.
        {"CheckIfWebsiteChangeToResult \"http://h/watch\":\"\" ",
         "CheckIfWebsiteChangeToResult \"http://h/watch\":\" AD957AB0\"", 1},
        // One parameter: the second is the URL less two characters, never empty.
        {"CheckIfWebsiteChangeToResult \"http://h/watch\"", "CheckIfWebsiteChangeToResult \"http://h/watch\"", 2},
    };
    for (const auto &c : cases) {
        f.result.clear();
        f.setScript({c.line});
        run();
        EXPECT_EQ(f.script.line(0), c.after);
        run();
        EXPECT_EQ(f.result.count(), c.reported) << c.line;
    }
}

TEST_F(ChangeDetection, ARefusedUrlChecksThePageAlreadyShown)
{
    f.page("http://h/shown").source = "abc";
    // The excluded address is not loaded, so the checksum stored for watch is that of this page.
    f.browser.show("http://h/shown");
    f.exclude.setLines({"watch"});
    f.setScript({"CheckIfWebsiteChangeToResult \"http://h/watch\":\"\""});
    run();
    EXPECT_TRUE(f.browser.navigations.isEmpty());
    EXPECT_TRUE(f.script.line(0).endsWith(":\"AD957AB0\""));
}

TEST_F(ChangeDetection, TheRewrittenLineIsWhatLaterTestsOfTheSameLineSee)
{
    setSource("abc");
    // The rewrite cuts a letter out of ResetFollowBox, whose test comes later: it no longer fires.
    setSource("abc");
    f.follow.setLines({"keep"});
    // The second-to-last character is now the o of Box; "keep" survives only if the reset did not
    // fire.
    f.setScript({"CheckIfWebsiteChangeToResult \"http://h/watch\":\"\" ResetFollowBox"});
    run();
    EXPECT_EQ(f.script.line(0), "CheckIfWebsiteChangeToResult \"http://h/watch\":\"\" ResetFollowBxAD957AB0\"");
    EXPECT_EQ(f.follow.lines(), QStringList{"keep"});
}

} // namespace
