// The settle step of the WebEngine browser: before the first read of a page, what its scripts
// started at the load (a ready handler run later, a timer, a fetch, an XMLHttpRequest) is let
// finish, within a bound; against the pages of tests/support/SettlePages.h.

#include "EngineUnderTest.h"
#include "EventWait.h"
#include "SettlePages.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

namespace {

class SettleTest : public BrowserFixture<WebEngine> {
protected:
    WebEngineBrowser &settling(int settleMs, int parallel = 1, int pageTimeoutMs = WebBrowserSettings().pageTimeoutMs)
    {
        WebBrowserSettings settings;
        settings.settleMs = settleMs;
        settings.parallel = parallel;
        settings.pageTimeoutMs = pageTimeoutMs;
        return makeBrowser(settings);
    }
    static QString race(const QString &kind, int run)
    {
        return url(QStringLiteral("/settle/%1.html?run=%2").arg(kind).arg(run));
    }
    // What a race page of that kind adds, in the links read now.
    ::testing::AssertionResult readsAdditions(const QString &kind, int run)
    {
        const QStringList links = browser().links();
        if (links.contains(SettlePages::addedLink(url(QString()), kind, run)) && links.contains(SettlePages::addedMail(kind, run)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << kind.toStdString() << " run " << run << " read " << links.join(u' ').toStdString();
    }
    // A script's value in the page's own world (where the settle watch lives).
    static QVariant inPage(QWebEnginePage *page, const QString &script)
    {
        auto value = std::make_shared<std::optional<QVariant>>();
        page->runJavaScript(script, QWebEngineScript::MainWorld, [value](const QVariant &v) { *value = v; });
        EXPECT_TRUE(waitUntil([&] { return value->has_value(); }, kWaitMs));
        return value->value_or(QVariant());
    }
    static std::string why(const QSignalSpy &unreadable)
    {
        return unreadable.isEmpty() ? std::string() : unreadable.first().at(1).toString().toStdString();
    }
};

// One page at a time, and with the pages loaded ahead, which settle in the background.
TEST_F(SettleTest, WhatScriptsAddAfterTheLoadIsReadWithoutAWait)
{
    settling(1000);
    int run = 0;
    for (const QString &kind : SettlePages::raceKinds())
        for (int i = 0; i < 3; ++i, ++run) {
            visit(race(kind, run));
            EXPECT_TRUE(readsAdditions(kind, run));
        }

    // As a follow-all block hints them: right after each Navigate, those that come next.
    settling(1000, 4);
    visit(url("/after.html"));
    const QStringList kinds = SettlePages::raceKinds();
    QStringList ahead;
    for (qsizetype i = 0; i < kinds.size(); ++i)
        ahead.append(race(kinds[i], 100 + int(i)));
    browser().hintUpcoming(ahead);
    for (qsizetype i = 0; i < ahead.size(); ++i) {
        browser().Navigate(ahead[i]);
        browser().hintUpcoming(ahead.mid(i + 1));
        ASSERT_TRUE(waitComplete());
        EXPECT_TRUE(readsAdditions(kinds[i], 100 + int(i)));
    }
    EXPECT_EQ(browser().timings().aheadTaken, ahead.size());
}

// A page kept busy for ever (a ticker; a request that never ends) is read at the bound, as it
// stands, and counts as a page like any other.
TEST_F(SettleTest, APageThatNeverSettlesIsReadAtTheBound)
{
    TestSite site;  // its own: the held request is released at the end
    settling(1500);
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    const struct {
        const char *page;
        QStringList links;
    } cases[] = {
        {"/settle/ticker.html", {site.url("/after.html"), "mailto:ticker@settle.test"}},
        {"/settle/held.html", {site.url("/after.html"), "mailto:held@settle.test"}},
    };
    int atBound = 0;
    for (const auto &c : cases) {
        visit(site.url(QString::fromLatin1(c.page)));
        EXPECT_EQ(browser().links(), c.links) << c.page;
        EXPECT_EQ(browser().timings().settlesAtBound, ++atBound) << c.page;
    }
    EXPECT_EQ(unreadable.size(), 0) << why(unreadable);
    site.server().release();
}

// --settle 0: no watch in the pages, and the page read as it stands at the end of its load; the
// setting holds from the next document on.
TEST_F(SettleTest, ASettleOfNoneReadsAtOnce)
{
    TestSite site;
    settling(0);
    visit(site.url("/settle/held.html"));
    EXPECT_EQ(browser().links(), (QStringList{site.url("/after.html"), "mailto:held@settle.test"}));  // the fetch is still held
    EXPECT_EQ(inPage(browser().page(), QStringLiteral("typeof window.__gleanorSettle")).toString(), "undefined");
    EXPECT_EQ(browser().timings().settleChecks, 0);
    EXPECT_EQ(browser().timings().settleNs, 0);

    browser().setCrawlSettings(1, 60000, 1024, 1200);
    visit(site.url("/settle/held.html?run=1"));
    EXPECT_EQ(inPage(browser().page(), QStringLiteral("typeof window.__gleanorSettle")).toString(), "function");
    browser().links();
    EXPECT_EQ(browser().timings().settlesAtBound, 1);
    site.server().release();
}

// The first call on a document settles it; later calls on it (a jump within it too) go at once,
// until the page loads again.
TEST_F(SettleTest, ADocumentSettlesOnceUntilThePageLoadsAgain)
{
    settling(5000);  // a first read long after the load asks nothing: this one asks
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    visit(race("timer", 1));
    EXPECT_TRUE(readsAdditions("timer", 1));
    EXPECT_EQ(browser().timings().settleChecks, 1);
    browser().links();
    browser().pageSource();
    EXPECT_TRUE(browser().pageText().value_or(QString()).contains(QStringLiteral("added by timer")));
    visit(race("timer", 1) + "#part");
    EXPECT_TRUE(readsAdditions("timer", 1));
    EXPECT_EQ(browser().timings().settleChecks, 1);
    visit(race("timer", 2));
    EXPECT_TRUE(readsAdditions("timer", 2));
    EXPECT_EQ(browser().timings().settleChecks, 2);
    EXPECT_EQ(unreadable.size(), 0) << why(unreadable);
}

// A page loaded ahead settles while it waits for its visit, which then reads it without waiting.
TEST_F(SettleTest, APageLoadedAheadSettlesBeforeItsVisit)
{
    settling(10000, 2);  // still to be asked at the visit, however long the settling took
    visit(url("/after.html"));
    browser().hintUpcoming({race("timer", 7)});
    QWebEnginePage *ahead = nullptr;
    for (QWebEnginePage *page : browser().findChildren<QWebEnginePage *>())
        if (page != browser().page())
            ahead = page;
    ASSERT_NE(ahead, nullptr);
    ASSERT_TRUE(waitFor([&] {
        return inPage(ahead, QStringLiteral("typeof window.__gleanorSettle === 'function' && "
                                            "window.__gleanorSettle('0', 1000) === true"))
            .toBool();
    }));
    visit(race("timer", 7));
    EXPECT_TRUE(readsAdditions("timer", 7));
    EXPECT_EQ(browser().timings().settleChecks, 1);
    EXPECT_EQ(browser().timings().settleWaits, 0);  // nothing left to wait for
    EXPECT_EQ(browser().timings().aheadTaken, 1);
}

// Where a page's scripts take it (a script moving on after the load) is what settles and is read.
TEST_F(SettleTest, APageMovedOnByItsScriptsIsReadWhereTheyTookIt)
{
    settling(1000);
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    visit(url("/settle/moves.html"));
    EXPECT_TRUE(source().contains(QStringLiteral("landing-marker")));
    EXPECT_EQ(browser().LocationURL(), url("/landing.html"));
    EXPECT_EQ(unreadable.size(), 0) << why(unreadable);
}

// A page cannot end the wait early (faked words, a replaced question, broken built-ins), and one
// stuck in a script after its load is found out by the read as before.
TEST_F(SettleTest, AHostilePageNeitherEndsTheWaitNorEscapesTheBound)
{
    settling(1000);
    visit(url("/settle/hostile.html?run=3"));
    EXPECT_TRUE(readsAdditions("hostile", 3));

    settling(1000, 1, 4000);  // a read gives up within the page timeout: a short one
    QSignalSpy unreadable(&browser(), &Browser::pageUnreadable);
    visit(url("/hostile/busy-later.html"));
    EXPECT_EQ(browser().links(), QStringList());
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable.first().at(1).toString().contains(QStringLiteral("did not answer within"))) << why(unreadable);
    visit(url("/landing.html"));
    EXPECT_TRUE(source().contains(QStringLiteral("landing-marker")));
}

} // namespace
