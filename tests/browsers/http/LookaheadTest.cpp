// robots.txt as the HTTP browser asks politeness about its addresses: the rules are matched
// against the path and query its request sends, which QUrl would have spelled otherwise (a lone
// % or a { in an address makes QUrl re-encode it).

#include "Lookahead.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class OneAnswerFetcher : public RobotsFetcher {
public:
    explicit OneAnswerFetcher(QByteArray body) : m_body(std::move(body)) {}
    void fetch(const QUrl &robotsUrl, std::function<void(const QUrl &)> arrived,
               std::function<void(const RobotsAnswer &)> done) override
    {
        arrived(robotsUrl);
        done(RobotsAnswer::fromStatus(200, m_body));
    }

private:
    QByteArray m_body;
};

TEST(LookaheadTest, RobotsRulesMatchThePathTheRequestSends)
{
    Politeness politeness(std::make_unique<OneAnswerFetcher>("User-agent: *\n"
                                                             "Disallow: /search?q=a%20b&d=50%\n"
                                                             "Disallow: /x?{y}|z\n"
                                                             "Disallow: /p/|\n"
                                                             "Allow: /\n"));
    PolitenessSettings settings;
    settings.obeyRobots = true;
    politeness.setSettings(settings);
    const std::optional<WebUrl> base = WebUrl::parse(std::string_view("http://site.test/dir/page.html"));
    const struct {
        const char *href;
        RobotsVerdict verdict;
    } cases[] = {
        {"/search?q=a%20b&d=50%", RobotsVerdict::Refused},
        {"/search?q=a%2520b&d=50%25", RobotsVerdict::Allowed},  // another address
        {"/x?{y}|z", RobotsVerdict::Refused},  // kept as they are in a query
        {"/p/%7C", RobotsVerdict::Allowed},  // the browser writes | in a path as %7C, which the rule does not name
        {"/robots.txt", RobotsVerdict::Allowed},
    };
    // The first question reads the site's robots.txt.
    EXPECT_NE(robotsVerdictFor(politeness, *WebUrl::parse(std::string_view("/"), &*base)), RobotsVerdict::Refused);
    for (const auto &c : cases) {
        const std::optional<WebUrl> url = WebUrl::parse(std::string_view(c.href), &*base);
        ASSERT_TRUE(url.has_value()) << c.href;
        EXPECT_EQ(int(robotsVerdictFor(politeness, *url)), int(c.verdict)) << c.href;
    }
}

} // namespace
