// A browser's manners: robots.txt fetched once per site and obeyed, and each host's pace, over
// a fetcher the test answers by hand and a clock it moves by hand.

#include "Politeness.h"
#include "QtPrinters.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sleeps on events until signal comes (true) or 5 s pass (false).
template <typename Signal>
bool waitFor(Politeness *sender, Signal signal)
{
    QEventLoop loop;
    bool came = false;
    // The loop is the connection's context object, so the connection ends with it. The lambda
    // refers to locals of this call and must not run after the return.
    QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    // Tied to the loop as well: if the signal comes first, the timer finds no loop left to quit.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return came;
}

// Every refusal told, as (url, robots.txt, reason).
struct Refusals : QObject {
    explicit Refusals(Politeness *p)
    {
        // Passing this as context disconnects the lambda when the Refusals object goes, so a test
        // may create a new one per case on the same Politeness.
        connect(p, &Politeness::refused, this, [this](const QString &url, const QString &robots, const QString &why) {
            list.append(QStringList{url, robots, why});
        });
    }
    QList<QStringList> list;
};

// Records requests instead of answering them. The callbacks are kept until the test calls them,
// which lets it look at the state while a robots.txt is still on its way.
class FakeFetcher : public RobotsFetcher {
public:
    struct Fetch {
        QUrl url;
        std::function<void(const QUrl &)> arrived;
        std::function<void(const RobotsAnswer &)> done;
    };
    void fetch(const QUrl &robotsUrl, std::function<void(const QUrl &)> arrived,
               std::function<void(const RobotsAnswer &)> done) override
    {
        fetches.push_back({robotsUrl, std::move(arrived), std::move(done)});
    }
    QStringList urls() const
    {
        QStringList list;
        for (const Fetch &f : fetches)
            list.append(f.url.toString());
        return list;
    }
    // In order of request, so an index names the fetch that a test wants to answer.
    std::vector<Fetch> fetches;
};

RobotsAnswer found(const QByteArray &body)
{
    return RobotsAnswer::fromStatus(200, body);
}

class PolitenessTest : public testing::Test {
protected:
    PolitenessTest()
    {
        auto fetcher = std::make_unique<FakeFetcher>();
        // The raw pointer is taken before the move. Politeness owns the fetcher from then on, so
        // fake is valid only as long as that Politeness object lives.
        fake = fetcher.get();
        politeness = std::make_unique<Politeness>(std::move(fetcher));
        // The clock reads the member at each call, so adding to clockMs moves the time without any
        // sleeping.
        politeness->setClock([this] { return clockMs; });
    }
    void set(bool obey, int delayMs = 0, int perHost = 0)
    {
        // Starts from fresh settings, so what a caller leaves out goes back to 0: no delay and no
        // cap per host.
        PolitenessSettings s;
        s.obeyRobots = obey;
        s.delayMs = delayMs;
        s.perHost = perHost;
        politeness->setSettings(s);
    }
    // Answers the fetch of index i: its answer begins, then it is done.
    void answer(size_t i, const RobotsAnswer &a)
    {
        // The arrival is reported with the URL that was asked for, which stands for an answer
        // without a redirect.
        fake->fetches.at(i).arrived(fake->fetches.at(i).url);
        fake->fetches.at(i).done(a);
    }
    RobotsVerdict verdict(const char *url) { return politeness->robotsVerdict(QUrl(QString::fromUtf8(url))); }
    // The returned slot stands for a running request and ends it when destroyed; a null result
    // means the request has to wait.
    std::unique_ptr<PaceSlot> acquire(const char *url) { return politeness->tryAcquire(QUrl(QString::fromUtf8(url))); }
    void arrived(const char *url, Politeness::Arrival kind = Politeness::Arrival::Page)
    {
        politeness->requestArrived(QUrl(QString::fromUtf8(url)), kind);
    }

    qint64 clockMs = 1000;
    FakeFetcher *fake = nullptr;
    // Declared after clockMs, so it is destroyed first and its clock does not outlive the member
    // it reads.
    std::unique_ptr<Politeness> politeness;
};

TEST_F(PolitenessTest, OffItAllowsEverythingAtOnceAndFetchesNothing)
{
    // The slots are held so that twenty requests to one host are open together, which a cap of 0
    // must permit.
    std::vector<std::unique_ptr<PaceSlot>> held;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(verdict("http://a.test/private/x"), RobotsVerdict::Allowed);
        held.push_back(acquire("http://a.test/page"));
        EXPECT_NE(held.back(), nullptr);
    }
    EXPECT_TRUE(fake->fetches.empty());
}

TEST_F(PolitenessTest, RobotsTxtIsFetchedOncePerSiteAndObeyed)
{
    set(true);
    int settled = 0;
    QObject::connect(politeness.get(), &Politeness::robotsSettled, [&] { ++settled; });
    Refusals refused(politeness.get());

    EXPECT_EQ(verdict("http://a.test/private/x"), RobotsVerdict::Pending);
    EXPECT_EQ(verdict("http://a.test/other"), RobotsVerdict::Pending);
    EXPECT_EQ(verdict("http://a.test:80/third"), RobotsVerdict::Pending);  // the default port is the same site
    // robots.txt itself is exempt; if it had to wait for its own rules, it could not be fetched at
    // all.
    EXPECT_EQ(verdict("http://a.test/robots.txt"), RobotsVerdict::Allowed);
    // Another scheme, port or host is another site.
    EXPECT_EQ(verdict("https://a.test/x"), RobotsVerdict::Pending);
    EXPECT_EQ(verdict("http://a.test:8080/x"), RobotsVerdict::Pending);
    EXPECT_EQ(verdict("http://b.test/x"), RobotsVerdict::Pending);
    // A local file has no site to ask, so it is allowed and starts no fetch.
    EXPECT_EQ(verdict("file:///etc/passwd"), RobotsVerdict::Allowed);
    // Four fetches for seven questions: the first three share one, and the exempt and local URLs
    // need none.
    EXPECT_EQ(fake->urls(), (QStringList{"http://a.test/robots.txt", "https://a.test/robots.txt",
                                         "http://a.test:8080/robots.txt", "http://b.test/robots.txt"}));

    answer(0, found("User-agent: *\nDisallow: /private/\n"));
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(verdict("http://a.test/private/x"), RobotsVerdict::Refused);
    EXPECT_EQ(verdict("http://a.test/public"), RobotsVerdict::Allowed);
    EXPECT_EQ(verdict("https://a.test/private/x"), RobotsVerdict::Pending);  // its own robots.txt still to come
    EXPECT_EQ(fake->fetches.size(), 4u);
    // One entry, because one verdict was a refusal; the answers Pending and Allowed are not
    // reported.
    EXPECT_EQ(refused.list, (QList<QStringList>{
                                {"http://a.test/private/x", "http://a.test/robots.txt", "disallowed by its robots.txt"}}));
}

TEST_F(PolitenessTest, EachKindOfAnswerOpensOrClosesTheSite)
{
    // Redirects that never end and 4xx answers open the site, as if it had no robots.txt; the text
    // sent along with a 403 is not read as rules. A 5xx or no answer at all closes it for the time
    // being.
    const struct {
        const char *name;
        RobotsAnswer answer;
        RobotsVerdict page;
        const char *reason;  // of a refusal
    } cases[] = {
        {"a file", found("User-agent: *\nDisallow: /\n"), RobotsVerdict::Refused, "disallowed by its robots.txt"},
        {"an empty file", found(""), RobotsVerdict::Allowed, ""},
        {"404", RobotsAnswer::fromStatus(404, "<html>not here</html>"), RobotsVerdict::Allowed, ""},
        {"403", RobotsAnswer::fromStatus(403, "Disallow: /"), RobotsVerdict::Allowed, ""},
        {"too many redirects", RobotsAnswer::fromStatus(301, {}), RobotsVerdict::Allowed, ""},
        {"503", RobotsAnswer::fromStatus(503, {}), RobotsVerdict::Refused, "(the server answered 503)"},
        {"no answer", RobotsAnswer::fromStatus(0, {}, "Connection refused"), RobotsVerdict::Refused,
         "its robots.txt could not be read (Connection refused), so the site counts as closed for now"},
    };
    int site = 0;
    for (const auto &c : cases) {
        set(true);
        // A new host for each case, since the answer for an earlier one is remembered.
        const QString host = QStringLiteral("http://s%1.test").arg(++site);
        Refusals refused(politeness.get());
        EXPECT_EQ(politeness->robotsVerdict(QUrl(host + "/page")), RobotsVerdict::Pending) << c.name;
        // The verdict just asked for started the newest fetch, so the last index is this case's.
        answer(fake->fetches.size() - 1, c.answer);
        EXPECT_EQ(politeness->robotsVerdict(QUrl(host + "/page")), c.page) << c.name;
        if (c.page == RobotsVerdict::Refused) {
            ASSERT_EQ(refused.list.size(), 1) << c.name;
            // Only a part is compared: the 503 row gives just the piece of the message that names
            // the status.
            EXPECT_TRUE(refused.list[0][2].contains(QLatin1String(c.reason))) << refused.list[0][2].toStdString();
        }
    }
}

TEST_F(PolitenessTest, AnUnreachableRobotsTxtIsAskedAgainAfterAWhile)
{
    set(true);
    politeness->setUnreachableRetryMs(60000);
    EXPECT_EQ(verdict("http://a.test/x"), RobotsVerdict::Pending);
    answer(0, RobotsAnswer::fromStatus(500, {}));
    EXPECT_EQ(verdict("http://a.test/x"), RobotsVerdict::Refused);
    // The answer came at 1000 and the retry time is 60000, so at 60999 the site is still closed
    // and no new fetch starts.
    clockMs += 59999;
    EXPECT_EQ(verdict("http://a.test/x"), RobotsVerdict::Refused);
    EXPECT_EQ(fake->fetches.size(), 1u);
    // At 61000 the time is reached exactly: the next question starts a second fetch and is Pending
    // again instead of Refused.
    clockMs += 1;
    EXPECT_EQ(verdict("http://a.test/x"), RobotsVerdict::Pending);
    ASSERT_EQ(fake->fetches.size(), 2u);
    answer(1, found("User-agent: *\nDisallow: /y\n"));
    EXPECT_EQ(verdict("http://a.test/x"), RobotsVerdict::Allowed);
}

TEST_F(PolitenessTest, ObeyedRobotsTxtIsASitesFirstRequest)
{
    set(true);
    EXPECT_EQ(acquire("http://a.test/page"), nullptr);  // starts the robots.txt fetch
    ASSERT_EQ(fake->fetches.size(), 1u);
    EXPECT_EQ(acquire("http://a.test/page"), nullptr);
    // A Disallow line without a path forbids nothing, so the page may go once this has been read.
    answer(0, found("User-agent: *\nDisallow:\n"));
    EXPECT_NE(acquire("http://a.test/page"), nullptr);
    EXPECT_EQ(fake->fetches.size(), 1u);
}

TEST_F(PolitenessTest, ADelaySpacesTheRequestsToAHostFromWhenEachArrived)
{
    set(false, 200);
    std::unique_ptr<PaceSlot> first = acquire("http://a.test/1");
    ASSERT_NE(first, nullptr);
    // Until the first has arrived, nobody knows when the second may go: it waits.
    EXPECT_EQ(acquire("http://a.test/2"), nullptr);
    clockMs += 500;
    // At 1500 more than the 200 ms have passed since the leave was given, but the delay is
    // measured from the arrival, which has not been told yet.
    EXPECT_EQ(acquire("http://a.test/2"), nullptr);
    arrived("http://a.test/1");
    EXPECT_EQ(acquire("http://a.test/2"), nullptr);
    EXPECT_NE(acquire("http://b.test/1"), nullptr);  // another host has a pace of its own
    // A millisecond clock: more than 200 of its milliseconds make sure 200 have passed.
    clockMs += 200;
    EXPECT_EQ(acquire("http://a.test/2"), nullptr);
    // The first arrived at 1500: at 1700 the second still waits, at 1701 it may go.
    clockMs += 1;
    std::unique_ptr<PaceSlot> second = acquire("http://a.test/2");
    EXPECT_NE(second, nullptr);
    arrived("http://a.test/2");

    // A request whose arrival was never told counts from its end.
    clockMs += 201;
    std::unique_ptr<PaceSlot> third = acquire("http://a.test/3");
    ASSERT_NE(third, nullptr);
    clockMs += 1000;
    // The third got its leave at 1902 and ends at 2902 without an arrival, so the next must wait
    // until 3103, 201 ms after that end.
    third.reset();
    EXPECT_EQ(acquire("http://a.test/4"), nullptr);
    clockMs += 201;
    EXPECT_NE(acquire("http://a.test/4"), nullptr);
}

TEST_F(PolitenessTest, OnlyAPagesOwnRequestConfirmsItsLeave)
{
    set(false, 100);
    std::unique_ptr<PaceSlot> page = acquire("http://a.test/page.html");
    ASSERT_NE(page, nullptr);
    clockMs += 10;
    // If this arrival counted for the page, next.html could go 100 ms later although page.html had
    // not been sent.
    arrived("http://a.test/picture.png", Politeness::Arrival::Other);  // a part of an earlier page
    clockMs += 100;
    EXPECT_EQ(acquire("http://a.test/next.html"), nullptr);  // page.html has not gone yet
    // The fragment is ignored when the arrival is matched to its request, as it is not part of
    // what a server is asked for. The delay starts here, at 1110, so 1211 is the first moment past
    // it.
    arrived("http://a.test/page.html#part");
    EXPECT_EQ(acquire("http://a.test/next.html"), nullptr);
    clockMs += 101;
    EXPECT_NE(acquire("http://a.test/next.html"), nullptr);
}

TEST_F(PolitenessTest, PerHostCapsRequestsAtOnce)
{
    set(false, 0, 2);
    std::unique_ptr<PaceSlot> a = acquire("http://a.test/1");
    // The capital letter makes no second host: both requests count towards the same cap of 2.
    std::unique_ptr<PaceSlot> b = acquire("http://A.test/2");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(acquire("http://a.test/3"), nullptr);
    EXPECT_NE(acquire("http://b.test/1"), nullptr);
    a.reset();
    // The signal is sent from the event loop and not inside reset(), so connecting to it after the
    // reset is early enough.
    ASSERT_TRUE(waitFor(politeness.get(), &Politeness::mayTryAgain));  // told on the event loop
    EXPECT_NE(acquire("http://a.test/3"), nullptr);
}

TEST_F(PolitenessTest, CrawlDelayRaisesTheDelayOnlyWhenObeyed)
{
    set(true, 100);
    EXPECT_EQ(verdict("http://a.test/x"), RobotsVerdict::Pending);
    EXPECT_EQ(verdict("http://b.test/x"), RobotsVerdict::Pending);
    answer(0, found("User-agent: *\nCrawl-delay: 2.5\n"));
    // One day, or 86400000 ms, is cut down to the maximum, so a site cannot stall the crawl at
    // will.
    answer(1, found("User-agent: *\nCrawl-delay: 86400\n"));
    // 2.5 seconds exceed the 100 ms set by the user, and the larger of the two counts.
    EXPECT_EQ(politeness->delayMsFor(QUrl("http://a.test/x")), 2500);
    EXPECT_EQ(politeness->delayMsFor(QUrl("http://b.test/x")), Politeness::kMaxCrawlDelayMs);
    EXPECT_EQ(politeness->delayMsFor(QUrl("http://c.test/x")), 100);
    set(false, 100);
    // The Crawl-delay read earlier has no effect once robots.txt is no longer obeyed.
    EXPECT_EQ(politeness->delayMsFor(QUrl("http://a.test/x")), 100);
}

TEST_F(PolitenessTest, AWaitingRequestIsToldWhenItsTurnHasCome)
{
    // Replaces the fixture's object and destroys the fake fetcher with it, so fake must not be
    // used in this test. No fetcher is needed, because robots.txt is not obeyed here.
    politeness = std::make_unique<Politeness>(nullptr);  // the real clock: the timer that wakes is real
    set(false, 50);
    std::unique_ptr<PaceSlot> first = acquire("http://a.test/1");
    arrived("http://a.test/1");
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(acquire("http://a.test/2"), nullptr);
    std::unique_ptr<PaceSlot> second;
    // The signal only invites another try, so the slot is asked for again after each one. If none
    // comes within 5 s the loop ends and the assertion below fails instead of hanging.
    while (!second && waitFor(politeness.get(), &Politeness::mayTryAgain))
        second = acquire("http://a.test/2");
    ASSERT_NE(second, nullptr);
    EXPECT_GE(clock.elapsed(), 50);
}

} // namespace
