/*
 * Checks what the engine takes from a loaded page: links for the follow box, deep links, mail
 * addresses and the page source. Each test prepares pages in the fixture's fake browser, shows one
 * or lets a script walk over them, and then reads the boxes the engine filled. The extraction
 * commands append to their box without looking for repeats, so the expected lists depend on how
 * often a command ran. Pages that are unreadable, empty or lack a links collection are covered as
 * well.
 */
#include "EngineError.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// The fourth link has its script scheme in the middle and in mixed case, so a filter that looked
// only at the start, or compared case exactly, would let it through.
const QStringList kLinks = {"http://h/a.html", "javascript:void(0)", "mailto:x@h.org",
                            "http://h/q?next=JavaScript:go", "http://h/b.html"};

TEST(Links, ExtractionFiltersScriptAndMailLinksOnAFoldedCopy)
{
    EngineFixture f;
    f.page("http://h/", kLinks);
    f.browser.show("http://h/");
    f.setScript({"ExtractLinksToFollow"});
    // The two arguments are the first and last script line to run, so (0, 0) runs just the first
    // one.
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.follow.lines(), (QStringList{"http://h/a.html", "http://h/b.html"}));
    f.engine.CommandsMaker(0, 0);  // twice: every link twice
    EXPECT_EQ(f.follow.count(), 4);

    f.follow.clear();
    f.setScript({"ExtractAllLinksToFollow"});
    f.engine.CommandsMaker(0, 0);
    EXPECT_EQ(f.follow.lines(), kLinks);

    // Collecting deep links applies the same filter as ExtractLinksToFollow, although the
    // unfiltered command ran just before.
    f.engine.CollectDeepLinks();
    EXPECT_EQ(f.deepLinks.lines(), (QStringList{"http://h/a.html", "http://h/b.html"}));
}

TEST(Links, AWebPageCannotLeadTheLinkCommandsToLocalFiles)
{
    // The upper-case scheme and the form without slashes must be recognised as local too.
    const QStringList links = {"file:///etc/passwd", "http://h/a.html", "FILE:///etc/hostname", "file:relative"};
    const struct {
        const char *page;
        QStringList taken;
    } cases[] = {
        {"http://h/", {"http://h/a.html"}},
        {"HTTPS://h/", {"http://h/a.html"}},
        {"file:///home/me/site/index.html", links},  // local pages may link to local pages
    };
    for (const auto &c : cases) {
        EngineFixture f;
        f.page(c.page, links);
        f.browser.show(c.page);
        f.engine.ExtractAllLinksToFollow();
        f.engine.ExtractLinksToFollow();
        f.engine.CollectDeepLinks();
        // Both extraction commands append to the follow box, so the accepted links appear twice
        // there; the deep links were collected once.
        EXPECT_EQ(f.follow.lines(), c.taken + c.taken) << c.page;
        EXPECT_EQ(f.deepLinks.lines(), c.taken) << c.page;
    }
}

TEST(Links, AnUnreadablePageHasNoLinksAndNoSourceAndTheRunGoesOn)
{
    EngineFixture f;
    f.page("http://h/a", {"http://h/x"}).unreadable = true;
    f.page("http://h/b", {"http://h/y", "mailto:b@h"});
    f.follow.setLines({"http://h/a", "http://h/b"});
    f.setScript({"FollowAllLinksInFollow \"-1\"", "ExtractEMailsToResult", "SearchNoTextInSourceToResult \"zz\"",
                 "FillTextInBrowser \"q\":\"x\"", "FollowAllLinksInFollowEnd"});
    // Several commands of the block work on the unreadable page, yet the notice is expected once.
    int notes = 0;
    QObject::connect(&f.browser, &Browser::pageUnreadable, [&notes] { ++notes; });
    f.browser.pages["http://h/b"].hasForm = true;
    f.browser.pages["http://h/b"].firstForm["q"] = FakeControl{};
    f.engine.Start();
    // Page a gives no deep link because it cannot be read, and the mail link of page b is filtered
    // out, which leaves one.
    EXPECT_EQ(f.deepLinks.lines(), QStringList{"http://h/y"});
    // The unreadable page has no source: the "no text" search records it.
    EXPECT_EQ(f.result.lines(), (QStringList{"http://h/a", "b@h", "http://h/b"}));
    EXPECT_EQ(notes, 1);
}

TEST(Links, APageWithoutLinksAddsNothingAndAMissingCollectionIsAnError)
{
    EngineFixture f;
    f.page("http://h/empty");
    f.browser.show("http://h/empty");
    f.engine.ExtractLinksToFollow();
    EXPECT_EQ(f.follow.count(), 0);
    // A missing collection differs from an empty one: an empty one adds nothing, a missing one
    // throws.
    f.page("http://h/odd").noLinksCollection = true;
    f.browser.show("http://h/odd");
    EXPECT_THROW(f.engine.ExtractLinksToFollow(), EngineError);
}

TEST(Links, PageSourceArrivesOneLinePerSourceLine)
{
    EngineFixture f;
    QString source;
    for (int i = 0; i < 120; ++i)
        source += QString("<p>%1</p>\r\n").arg(i);
    f.page("http://h/").source = source;
    f.browser.show("http://h/");
    f.engine.AppendPageSource(f.search);
    // The source ends with a line break, which must not add an empty 121st line.
    EXPECT_EQ(f.search.count(), 120);
    f.page("http://h/nosource").source = std::nullopt;
    f.browser.show("http://h/nosource");
    f.engine.AppendPageSource(f.search);
    EXPECT_EQ(f.search.count(), 120);  // unchanged
}

// Mode 0 gives the bare addresses, mode 1 the whole link, and mode 2 the link without its first
// seven characters.
struct MailCase {
    const char *link;
    QStringList mode0, mode1, mode2;
};

TEST(EMails, TheThreeModesCutTheLinkTextAsDocumented)
{
    const MailCase cases[] = {
        {"mailto:a@h.org?subject=Hi", {"a@h.org"}, {"mailto:a@h.org?subject=Hi"}, {"a@h.org?subject=Hi"}},
        {"mailto:a@h.org,b@h.org", {"a@h.org", "b@h.org"}, {"mailto:a@h.org,b@h.org"}, {"a@h.org,b@h.org"}},
        {"MAILTO:Ann@H.org", {"Ann@H.org"}, {"MAILTO:Ann@H.org"}, {"Ann@H.org"}},
        {"mailto:", {""}, {"mailto:"}, {""}},
        {"mailto:?subject=x", {""}, {"mailto:?subject=x"}, {"?subject=x"}},
        {"http://h/x?to=mailto:c@h.org", {"h/x"}, {"http://h/x?to=mailto:c@h.org"}, {"h/x?to=mailto:c@h.org"}},
        {"http://h/plain", {}, {}, {}},
    };
    for (const auto &c : cases) {
        const QStringList expected[] = {c.mode0, c.mode1, c.mode2};
        for (int mode = 0; mode < 3; ++mode) {
            EngineFixture f;
            f.page("http://h/", {c.link});
            f.browser.show("http://h/");
            f.engine.ExtractEMails(mode);
            EXPECT_EQ(f.result.lines(), expected[mode]) << c.link << " mode " << mode;
        }
    }
}

TEST(EMails, CommandsPickTheirModeAndRepeatedAddressesStayUntilTheTidy)
{
    EngineFixture f;
    f.page("http://h/", {"mailto:a@h.org?x", "mailto:a@h.org?x", "mailto:a@h.org?x"});
    f.browser.show("http://h/");
    f.setScript({"ExtractEMailsToResult", "ExtractEMailLinkToResult", "ExtractEMailTagToResult"});
    f.engine.CommandsMaker(0, 0);
    // Three equal links give three equal lines, since extraction itself removes no repeats.
    EXPECT_EQ(f.result.lines(), (QStringList{"a@h.org", "a@h.org", "a@h.org"}));
    f.result.clear();
    f.engine.CommandsMaker(1, 1);
    EXPECT_EQ(f.result.line(0), "mailto:a@h.org?x");
    f.result.clear();
    f.engine.CommandsMaker(2, 2);
    EXPECT_EQ(f.result.line(0), "a@h.org?x");
}

} // namespace
