/*
 * Exercises a learner that chooses, for a page's template and the kind of read, between HTTP, the
 * browser and both ways. The tests feed results in through compared() and then ask wayFor() about
 * further pages, so the answers depend on what was recorded before. Pages are made up in memory.
 * Other tests carry the state to a second learner through records and check the wording of reports
 * and differences.
 */
#include "ReadLearning.h"

#include "EngineError.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Way = ReadLearning::Way;

// Pages with the same host and fingerprint form one template, whatever n is, because n changes
// just the address. Fingerprint 0 makes a page without scripts.
ReadLearning::Page pageOf(const QString &host, int n, quint64 fingerprint = 7)
{
    ReadLearning::Page page;
    page.host = host;
    page.address = QStringLiteral("http://%1/p/%2.html").arg(host).arg(n);
    page.fingerprint.scripted = fingerprint != 0;
    page.fingerprint.hash = fingerprint;
    page.fingerprint.firstScript = QStringLiteral("http://%1/app.js").arg(host);
    return page;
}

// The pages' numbers from `from` on whose way is `way` for kind, counting up to `count` pages.
QList<int> pagesGoing(ReadLearning &learning, Way way, ReadKind kind, int from, int count)
{
    QList<int> going;
    for (int n = from; n < from + count; ++n)
        if (learning.wayFor(pageOf("a.test", n), kind) == way)
            going.append(n);
    return going;
}

TEST(ReadLearning, APageWithoutScriptsReadsOverHttpButForItsWholeSource)
{
    ReadLearning learning;
    const ReadLearning::Page page = pageOf("a.test", 1, 0);
    for (ReadKind kind : {ReadKind::Links, ReadKind::EMails, ReadKind::SourceSearch, ReadKind::TextBetween, ReadKind::Text})
        EXPECT_EQ(learning.wayFor(page, kind), Way::Http);
    EXPECT_EQ(learning.wayFor(page, ReadKind::Source), Way::Browser);
    EXPECT_EQ(learning.wayFor(pageOf("a.test", 2), ReadKind::Source), Way::Browser);
}

TEST(ReadLearning, ATemplateReadsBothWaysUntilItsPagesAgreedThenOverHttpCheckingOneInM)
{
    ReadLearning learning({3, 10});
    for (int n = 0; n < 3; ++n) {
        // The way is asked before the page's own result goes in, so page 2 still sees two agreeing
        // pages. If repeats counted, pages 0 and 1 would already have given four and page 2 could
        // come back as Http.
        ASSERT_EQ(learning.wayFor(pageOf("a.test", n), ReadKind::Links), Way::Both) << n;
        learning.compared(pageOf("a.test", n), ReadKind::Links, true, QString());
        // A second read of the kind on the same page counts once.
        learning.compared(pageOf("a.test", n), ReadKind::Links, true, QString());
    }
    // Learned for links only, and only for this template.
    EXPECT_EQ(learning.wayFor(pageOf("a.test", 3), ReadKind::EMails), Way::Both);
    EXPECT_EQ(learning.wayFor(pageOf("a.test", 3, 8), ReadKind::Links), Way::Both);
    EXPECT_EQ(learning.wayFor(pageOf("b.test", 3), ReadKind::Links), Way::Both);

    const QList<int> checked = pagesGoing(learning, Way::Both, ReadKind::Links, 3, 2000);
    const QList<int> http = pagesGoing(learning, Way::Http, ReadKind::Links, 3, 2000);
    EXPECT_EQ(checked.size() + http.size(), 2000);
    EXPECT_GT(checked.size(), 150);  // one in ten, by the address's hash
    EXPECT_LT(checked.size(), 250);
    // The same pages on every run.
    ReadLearning again({3, 10});
    for (int n = 0; n < 3; ++n)
        again.compared(pageOf("a.test", n), ReadKind::Links, true, QString());
    EXPECT_EQ(pagesGoing(again, Way::Both, ReadKind::Links, 3, 2000), checked);

    // Each check that agrees halves how often the next come, among the same pages.
    learning.compared(pageOf("a.test", checked.first()), ReadKind::Links, true, QString());
    const QList<int> fewer = pagesGoing(learning, Way::Both, ReadKind::Links, 3, 2000);
    // One in ten becomes one in twenty, so about 100 of 2000 remain.
    EXPECT_GT(fewer.size(), 60);
    EXPECT_LT(fewer.size(), 140);
    for (int n : fewer)
        EXPECT_TRUE(checked.contains(n)) << n;
    // These pages lie outside the range asked about. From one in twenty, five more halvings
    // already give one in 640, about 3 of 2000.
    for (int i = 0; i < 20; ++i)
        learning.compared(pageOf("a.test", 10000 + i), ReadKind::Links, true, QString());
    EXPECT_LT(pagesGoing(learning, Way::Both, ReadKind::Links, 3, 2000).size(), 5);
}

TEST(ReadLearning, ADisagreementSendsTheTemplatesKindToTheBrowserAndIsReported)
{
    ReadLearning learning({3, 10});
    learning.compared(pageOf("a.test", 0), ReadKind::EMails, true, QString());
    // One disagreement settles the kind, although page 0 agreed. The later reason from page 2 does
    // not replace this one in the report, and the agreement on page 3 does not win the template
    // back.
    learning.compared(pageOf("a.test", 1), ReadKind::EMails, false, QStringLiteral("1 only in the browser, as \"x@a.test\""));
    learning.compared(pageOf("a.test", 2), ReadKind::EMails, false, QStringLiteral("a later one"));
    learning.compared(pageOf("a.test", 3), ReadKind::EMails, true, QString());
    for (int n = 4; n < 100; ++n)
        EXPECT_EQ(learning.wayFor(pageOf("a.test", n), ReadKind::EMails), Way::Browser);
    EXPECT_EQ(learning.wayFor(pageOf("a.test", 4), ReadKind::Links), Way::Both);

    // Learned over HTTP first, then a checked page disagrees.
    for (int n = 0; n < 3; ++n)
        learning.compared(pageOf("a.test", n), ReadKind::Text, true, QString());
    // first() needs a list that is not empty; at one in ten, pages 3 to 102 should hold about ten
    // checked ones.
    const int checked = pagesGoing(learning, Way::Both, ReadKind::Text, 3, 100).first();
    learning.compared(pageOf("a.test", checked), ReadKind::Text, false, QStringLiteral("text"));
    EXPECT_EQ(learning.wayFor(pageOf("a.test", 200), ReadKind::Text), Way::Browser);

    // The first flag means read over HTTP, the second read in the browser. These three calls give
    // one page over HTTP only and two in the browser, one of which was read both ways.
    learning.pageDone(true, false);
    learning.pageDone(true, true);
    learning.pageDone(false, true);
    const QStringList lines = learning.report(false);
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], "auto: 3 pages: 1 read over HTTP only, 2 in the browser (1 of them both ways)");
    EXPECT_EQ(lines[1], "auto: 1 of 1 templates with scripts sent to the browser");
    EXPECT_EQ(lines[2], "auto: sent to the browser: the pages of a.test like http://a.test/p/0.html (scripts: "
                        "http://a.test/app.js); e-mail links differed first on http://a.test/p/1.html: 1 only in the "
                        "browser, as \"x@a.test\"");
    EXPECT_EQ(learning.report(true),
              QStringList{"auto: 3 pages: 1 read over HTTP only, 2 in the browser (1 of them both ways); 1 of 1 "
                          "templates with scripts sent to the browser: e-mail links on http://a.test/p/1.html (1 only "
                          "in the browser, as \"x@a.test\")"});
}

TEST(ReadLearning, WhatWasLearnedComesBackFromItsRecords)
{
    // The sink keeps a reference to this list, so the list is declared before the learner and
    // outlives it.
    QList<QByteArray> records;
    ReadLearning learning({2, 5});
    learning.setRecordSink([&](const QByteArray &record) { records.append(record); });
    learning.compared(pageOf("a.test", 0), ReadKind::Links, true, QString());
    learning.compared(pageOf("a.test", 1), ReadKind::Links, true, QString());
    learning.compared(pageOf("a.test", 0), ReadKind::EMails, true, QString());
    learning.compared(pageOf("b.test", 0), ReadKind::Links, false, QStringLiteral("differs"));
    ASSERT_EQ(records.size(), 4);

    ReadLearning resumed({2, 5});
    resumed.resume(records);
    for (const char *host : {"a.test", "b.test"})
        for (ReadKind kind : {ReadKind::Links, ReadKind::EMails, ReadKind::Text})
            for (int n = 0; n < 50; ++n)
                EXPECT_EQ(resumed.wayFor(pageOf(host, n), kind), learning.wayFor(pageOf(host, n), kind)) << host << n;
    // The agreeing page counted before counts no second time after the resume.
    resumed.compared(pageOf("a.test", 0), ReadKind::EMails, true, QString());
    // Two agreeing pages are needed here. Page 0 was counted before the resume, so repeating it
    // leaves the count at one.
    EXPECT_EQ(resumed.wayFor(pageOf("a.test", 1), ReadKind::EMails), Way::Both);
    EXPECT_EQ(resumed.report(false).last(), learning.report(false).last());

    ReadLearning damaged;
    // The g after the escape is no hex digit, which ends the escape at 01; a word starting with a
    // to f would change the first byte.
    EXPECT_THROW(damaged.resume({QByteArray("\x01garbage")}), EngineError);
    EXPECT_THROW(damaged.resume({records.first().chopped(1)}), EngineError);
}

TEST(ReadLearning, DifferencesAreTold)
{
    // The first list is what HTTP gave, the second what the browser gave. Extra lines are counted
    // and the first of them is quoted.
    EXPECT_EQ(ReadLearning::difference({"a", "b"}, {"a", "b", "c", "d"}), "2 only in the browser, as \"c\"");
    EXPECT_EQ(ReadLearning::difference({"a", "x", "b"}, {"a", "b"}), "1 only over HTTP, as \"x\"");
    EXPECT_EQ(ReadLearning::difference({"a", "b"}, {"b", "a"}), "the same lines in another order");
    // An entry holding line breaks is compared line by line, so just the middle line is told.
    EXPECT_EQ(ReadLearning::difference({"one\ntwo\nthree"}, {"one\n2\nthree"}),
              "1 only in the browser, as \"2\"; 1 only over HTTP, as \"two\"");
    // A quoted line of 200 characters is cut to 79 and an ellipsis, 80 in all.
    EXPECT_EQ(ReadLearning::difference({}, {QString(200, u'x')}),
              QStringLiteral("1 only in the browser, as \"") + QString(79, u'x') + QChar(0x2026) + u'"');
}

} // namespace
