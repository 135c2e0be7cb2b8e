#include "ChangeComparison.h"
#include "QtPrinters.h"
#include "TextBlob.h"

#include <gtest/gtest.h>

namespace {

using Kind = ChangeEntry::Kind;

// Runs of a site whose pages are given as address -> text ("" for a page that could not be read).
class Comparison : public ::testing::Test {
protected:
    ChangeReport run(const QMap<QString, QString> &pages, qint64 now, const QString &startKey = QStringLiteral("start"),
                     bool keepTexts = false)
    {
        RunRecord record;
        record.startKey = startKey;
        for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
            if (it.value().isEmpty()) {
                record.addUnreadable(it.key(), QStringLiteral("the server did not answer"));
                continue;
            }
            RunRecord::Page page;
            page.checksum = checksum.of(it.value());
            page.readAt = now;
            page.text = keepTexts ? TextBlob::pack(it.value()) : QByteArray();
            record.addRead(it.key(), page);
        }
        ChangeComparison::Settings settings;
        settings.now = now;
        settings.checksum = &checksum;
        settings.keepTexts = keepTexts;
        return ChangeComparison::apply(state, record, settings);
    }
    static QStringList listed(const ChangeReport &r)
    {
        QStringList l;
        for (const ChangeEntry &e : r.entries)
            l.append(ChangeReport::kindName(e.kind) + u' ' + e.address + (e.detail.isEmpty() ? QString() : QStringLiteral(" (") + e.detail + u')'));
        return l;
    }

    ChangeState state;
    PageChecksum checksum;
};

TEST_F(Comparison, NewChangedAndGonePagesAreListedAndTheStateFollowsTheSite)
{
    const ChangeReport first = run({{"http://h/", "Home"}, {"http://h/a", "A"}, {"http://h/b", "B"},
                                    {"http://h/c", "C"}, {"http://h/d", "D"}},
                                   1000);
    EXPECT_TRUE(first.firstRun);
    EXPECT_TRUE(first.entries.isEmpty());  // a first run reports nothing
    EXPECT_EQ(first.summary(), "first run: 5 pages remembered");
    EXPECT_EQ(state.pages.size(), 5);

    // a changes, b is not reached any more, c cannot be read, e and f are new, d stays.
    const ChangeReport second = run({{"http://h/", "Home"}, {"http://h/a", "A2"}, {"http://h/c", ""},
                                     {"http://h/d", "D"}, {"http://h/f", "F"}, {"http://h/e", "E"}},
                                    2000);
    EXPECT_EQ(listed(second), (QStringList{
                                  "new http://h/e", "new http://h/f", "changed http://h/a",
                                  "gone http://h/b (not reached; last read 1970-01-01T00:16:40Z)",
                                  "gone http://h/c (could not read: the server did not answer; last read 1970-01-01T00:16:40Z)"}));
    EXPECT_EQ(second.summary(), "1 changed, 2 new, 2 gone since 1970-01-01T00:16:40Z (5 pages read, 1 could not be read)");
    EXPECT_TRUE(second.unreadable.isEmpty());  // c is told as gone
    EXPECT_EQ(state.pages.keys(), (QStringList{"http://h/", "http://h/a", "http://h/d", "http://h/e", "http://h/f"}));
    const StoredPage &a = state.pages["http://h/a"];
    EXPECT_EQ(a.firstSeen, 1000);
    EXPECT_EQ(a.lastChanged, 2000);
    EXPECT_EQ(a.lastRead, 2000);
    EXPECT_EQ(state.pages["http://h/d"].lastChanged, 1000);

    // Unchanged: nothing; a gone page that comes back is new again.
    EXPECT_TRUE(run({{"http://h/", "Home"}, {"http://h/a", "A2"}, {"http://h/d", "D"}, {"http://h/e", "E"},
                     {"http://h/f", "F"}},
                    3000)
                    .entries.isEmpty());
    EXPECT_EQ(listed(run({{"http://h/", "Home"}, {"http://h/a", "A2"}, {"http://h/b", "B"}, {"http://h/d", "D"},
                          {"http://h/e", "E"}, {"http://h/f", "F"}},
                         4000)),
              QStringList{"new http://h/b"});
    EXPECT_EQ(state.runs, 4u);
    EXPECT_EQ(state.lastRun, 4000);

    // A page never read that cannot be read now is no change, but the report names it.
    const ChangeReport fifth = run({{"http://h/", "Home"}, {"http://h/a", "A2"}, {"http://h/b", "B"}, {"http://h/d", "D"},
                                    {"http://h/e", "E"}, {"http://h/f", "F"}, {"http://h/z", ""}},
                                   5000);
    EXPECT_TRUE(fifth.entries.isEmpty());
    EXPECT_EQ(fifth.unreadable, (QList<ChangeReport::Unread>{{"http://h/z", "the server did not answer"}}));
}

TEST_F(Comparison, FromOtherStartPagesNothingIsGoneAndNothingForgotten)
{
    run({{"http://h/", "Home"}, {"http://h/a", "A"}}, 1000, QStringLiteral("one"));
    const ChangeReport other = run({{"http://h/", "Home"}, {"http://h/x", "X"}}, 2000, QStringLiteral("two"));
    EXPECT_EQ(listed(other), QStringList{"new http://h/x"});
    EXPECT_TRUE(other.startPagesDiffer);
    EXPECT_TRUE(other.summary().contains(QStringLiteral("the start pages differ"))) << other.summary().toStdString();
    EXPECT_TRUE(state.pages.contains(QStringLiteral("http://h/a")));  // kept, unreported
    // The next run from the same pages as the last one: the page kept from elsewhere was not read
    // by the last run, so it leaves without a word.
    EXPECT_TRUE(run({{"http://h/", "Home"}, {"http://h/x", "X"}}, 3000, QStringLiteral("two")).entries.isEmpty());
    EXPECT_FALSE(state.pages.contains(QStringLiteral("http://h/a")));
}

TEST_F(Comparison, KeptTextsGiveEachChangedPageItsDiff)
{
    run({{"http://h/a", "one\ntwo\nthree"}, {"http://h/b", "same"}}, 1000, QStringLiteral("start"), true);
    const ChangeReport r = run({{"http://h/a", "one\n2\nthree"}, {"http://h/b", "same"}}, 2000, QStringLiteral("start"), true);
    ASSERT_EQ(r.entries.size(), 1);
    EXPECT_EQ(r.entries[0].diff, "--- http://h/a\t1970-01-01T00:16:40Z\n+++ http://h/a\t1970-01-01T00:33:20Z\n"
                                 "@@ -1,3 +1,3 @@\n one\n-two\n+2\n three\n");
    EXPECT_EQ(TextBlob::unpack(state.pages["http://h/a"].text), "one\n2\nthree");

    // Without texts kept the next run finds the change but has nothing to compare it with, and the
    // state drops the texts.
    const ChangeReport without = run({{"http://h/a", "one"}, {"http://h/b", "same"}}, 3000);
    ASSERT_EQ(without.entries.size(), 1);
    EXPECT_TRUE(without.entries[0].diff.isEmpty());
    EXPECT_TRUE(state.pages["http://h/a"].text.isEmpty());
    const ChangeReport again = run({{"http://h/a", "one more"}, {"http://h/b", "same"}}, 4000, QStringLiteral("start"), true);
    ASSERT_EQ(again.entries.size(), 1);
    EXPECT_EQ(again.entries[0].detail, "no diff: the last run kept no text");
}

TEST_F(Comparison, NewIgnoredPartsAreAppliedToTheKeptTextNotReportedAsChanges)
{
    run({{"http://h/a", "Updated 2024-01-01\nBody"}, {"http://h/b", "Plain"}}, 1000, QStringLiteral("start"), true);
    checksum = PageChecksum({QStringLiteral(R"(\d{4}-\d\d-\d\d)")});
    const ChangeReport r = run({{"http://h/a", "Updated 2024-02-02\nBody"}, {"http://h/b", "Plain"}}, 2000,
                               QStringLiteral("start"), true);
    EXPECT_TRUE(r.ignoreChanged);
    EXPECT_TRUE(r.entries.isEmpty()) << listed(r).join(u'\n').toStdString();
    EXPECT_EQ(state.ignorePatterns, checksum.ignorePatterns());
}

} // namespace
