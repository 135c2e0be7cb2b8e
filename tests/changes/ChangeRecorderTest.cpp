/*
 * Checks that a ChangeRecorder attached to an engine notes the pages visited between begin() and
 * end(), and that watching leaves the run itself unaltered. A fake browser serves a small site,
 * the engine is sent to its pages, and the RunRecord from end() is compared with checksums worked
 * out directly from the expected text. The last test runs one script on two engines, only one of
 * them recorded, and compares what each leaves behind.
 */
#include "ChangeRecorder.h"
#include "EngineFixture.h"
#include "PageText.h"
#include "TextBlob.h"

#include <gtest/gtest.h>

namespace {

class Recorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The uneven spaces and the blank line matter: the first test expects the checksum of
        // "Page A\ntext", so layout alone must not count as a change.
        page("http://h/a", {"http://h/b"}).text = QStringLiteral("  Page   A\n\n text ");
        page("http://h/b").text = QStringLiteral("Page B");
        page("http://h/broken").unreadable = true;
        FakePage &missing = page("http://h/missing");
        missing.text = QStringLiteral("Not found");
        // The page has text as well as the status, so a recorder that ignored the status would
        // read it and raise the read count.
        missing.errorStatus = 404;
    }
    FakePage &page(const QString &url, const QStringList &links = {}) { return f.page(url, links); }
    EngineFixture f;
};

TEST_F(Recorder, EachPageIsReadOnceARunByItsAddressWithoutFragment)
{
    ChangeRecorder recorder(f.engine, {});
    f.engine.VisitUrl("http://h/a");  // before the run: not recorded
    EXPECT_EQ(f.browser.textReads, 0);

    recorder.begin(QStringLiteral("key"));
    // Page a comes up three times, once with a fragment, and counts once; about:blank must end up
    // neither among the read pages nor among the unreadable ones.
    for (const char *url :
         {"http://h/a", "http://h/a#part", "about:blank", "http://h/b", "http://h/a", "http://h/broken", "http://h/missing"})
        f.engine.VisitUrl(QString::fromLatin1(url));
    const RunRecord record = recorder.end();
    // The reads are counted after this visit, so a recorder still listening would make them four.
    f.engine.VisitUrl("http://h/b");  // after it: not recorded either

    EXPECT_EQ(f.browser.textReads, 3);  // a, b, and the broken page's try; not the site's error page
    EXPECT_EQ(record.startKey, "key");
    EXPECT_EQ(record.read().size(), 2);
    EXPECT_EQ(record.read().value("http://h/a").checksum, PageChecksum().of(QStringLiteral("Page A\ntext")));
    EXPECT_TRUE(record.read().value("http://h/a").text.isEmpty());  // texts not kept
    EXPECT_EQ(record.unreadable(), (QHash<QString, QString>{{"http://h/broken", "The page did not answer"},
                                                            {"http://h/missing", "the server answered 404"}}));
}

TEST_F(Recorder, TheIgnoredPartsAndTheTextBudgetApply)
{
    page("http://h/a").text = QStringLiteral("Visitors: 17\nBody of a");
    page("http://h/b").text = QString(3000, u'b');
    page("http://h/c").text = QStringLiteral("Body of c");
    ChangeRecorder::Settings settings;
    settings.ignorePatterns = {QStringLiteral(R"(^Visitors: \d+$)")};
    settings.keepTexts = true;
    // The budget is counted in packed bytes and is exactly what a and c need. After a, only the
    // size of c is left, so keeping b would push c out.
    settings.textBudget = TextBlob::pack(QStringLiteral("Visitors: 17\nBody of a")).size()
                          + TextBlob::pack(QStringLiteral("Body of c")).size();
    ChangeRecorder recorder(f.engine, settings);
    recorder.begin(QString());
    for (const char *url : {"http://h/a", "http://h/b", "http://h/c"})
        f.engine.VisitUrl(QString::fromLatin1(url));
    const RunRecord record = recorder.end();

    // The pattern takes the visitor line out of the checksum only; the kept text below still has
    // it.
    EXPECT_EQ(record.read().value("http://h/a").checksum, PageChecksum().of(QStringLiteral("Body of a")));
    EXPECT_EQ(TextBlob::unpack(record.read().value("http://h/a").text), "Visitors: 17\nBody of a");
    // b's text does not fit in what is left; c's small one does.
    EXPECT_TRUE(record.read().value("http://h/b").text.isEmpty());
    EXPECT_EQ(TextBlob::unpack(record.read().value("http://h/c").text), "Body of c");
    EXPECT_EQ(recorder.textsNotKept(), 1);
}

// Everything a run leaves in the boxes, and every address it asked the browser for.
QStringList trace(EngineFixture &f)
{
    QStringList all = f.browser.navigations;
    // The "--" before each box keeps a line that lands in the neighbouring box from giving the
    // same list.
    for (Box *box : {static_cast<Box *>(&f.script), static_cast<Box *>(&f.follow), static_cast<Box *>(&f.result),
                     static_cast<Box *>(&f.exclude), static_cast<Box *>(&f.only), static_cast<Box *>(&f.history),
                     static_cast<Box *>(&f.visited), static_cast<Box *>(&f.deepLinks), static_cast<Box *>(&f.search),
                     static_cast<Box *>(&f.sourceView)})
        all += QStringList{QStringLiteral("--")} + box->lines();
    return all;
}

TEST(RecorderOnARun, ReadingTheTextsChangesNothingTheRunDoes)
{
    // Both engines get the same site: s and a link to each other, and c is reached from a as c#x
    // and from b.
    auto site = [](EngineFixture &f) {
        f.page("http://h/s", {"http://h/a", "http://h/b", "mailto:x@h.test"}).text = "start";
        f.page("http://h/a", {"http://h/s", "http://h/c#x"}).text = "a";
        f.page("http://h/b", {"http://h/c"}).text = "b";
        f.page("http://h/c", {}).text = "c";
        f.browser.lookaheadWanted = 2;
        f.setScript({"AddLinkToFollow \"http://h/s\"", "FollowAllLinksInFollow \"3\"", "ExtractAllLinksToFollow",
                     "SearchNoTextInSourceToResult \"nothing\"", "FollowAllLinksInFollowEnd"});
    };
    EngineFixture plain, watched;
    site(plain);
    site(watched);
    ChangeRecorder recorder(watched.engine, {});
    recorder.begin(QString());
    plain.engine.Start();
    watched.engine.Start();
    // Four pages are s, a, b and c; the links back to s and the second one to c add none.
    EXPECT_EQ(recorder.end().read().size(), 4);
    EXPECT_EQ(trace(watched), trace(plain));
    EXPECT_EQ(watched.browser.hints, plain.browser.hints);
}

} // namespace
