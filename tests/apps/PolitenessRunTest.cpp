// gleanor-run's manners end to end, with both engines and lookahead: what robots.txt disallows
// is never requested at all (the server records every request), a delay spaces the requests to
// a host, --per-host caps them, and the User-Agent names the program. Off, a script runs as
// written and robots.txt is never asked for.

#include "QtPrinters.h"
#include "RecordingHost.h"
#include "RunnerProcess.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

std::string mail(const char *name)
{
    return std::string("<a href=\"mailto:") + name + "@polite.test\">mail</a> ";
}

std::string link(const char *path)
{
    return std::string("<a href=\"") + path + "\">link</a> ";
}

// A small site whose robots.txt keeps Gleanor out of /private/ and /open/ but /open/x.html.
// The group for "*" (which would keep it from /a.html) does not apply to a crawler with a
// group of its own; every page links into /private/, and the private pages' mail addresses
// must never turn up.
void buildSite(RecordingHost &host)
{
    host.setRobots(200, "User-agent: OtherBot\nDisallow: /\n\n"
                        "User-agent: gleanor\nDisallow: /private/\nDisallow: /open/\nAllow: /open/x.html\n\n"
                        "User-agent: *\nDisallow: /a.html\n");
    host.setPage("/index.html", mail("index") + link("/a.html") + link("/private/1.html") + link("/b.html")
                                    + link("/private/2.html") + link("/c.html") + link("/open/x.html")
                                    + link("/open/y.html"));
    host.setPage("/a.html", mail("a") + link("/private/3.html") + link("/b.html") + link("/d.html"));
    host.setPage("/b.html", mail("b") + link("/private/1.html") + link("/c.html"));
    host.setPage("/c.html", mail("c") + link("/private/4.html?q=1") + link("/e.html"));
    host.setPage("/private/4.html?q=1", mail("private4"));
    host.setPage("/d.html", mail("d") + link("/index.html"));
    host.setPage("/e.html", mail("e") + link("/private/2.html"));
    host.setPage("/open/x.html", mail("x"));
    host.setPage("/open/y.html", mail("y"));
    for (const char *n : {"1", "2", "3"})
        host.setPage(std::string("/private/") + n + ".html", mail((std::string("private") + n).c_str()));
}

const QStringList kPublicMail = {"a@polite.test", "b@polite.test", "c@polite.test", "d@polite.test",
                                 "e@polite.test", "index@polite.test", "x@polite.test"};

class PolitenessRun : public testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        write("job.scrx", "FollowAllLinksInFollow \"5\"\nExtractEMailsToResult\nFollowAllLinksInFollowEnd\n");
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void follow(const QStringList &urls) { write("follow.txt", urls.join(u'\n').toUtf8() + '\n'); }
    // Pages /p0.html .. each with an address of its own, all in the follow box, and a script
    // that harvests them; the host is started.
    void harvestPages(RecordingHost &host, int count)
    {
        QStringList pages;
        for (int i = 0; i < count; ++i) {
            const std::string path = "/p" + std::to_string(i) + ".html";
            host.setPage(path, mail(("p" + std::to_string(i)).c_str()));
            pages.append(host.url(QString::fromStdString(path)));
        }
        host.start();
        follow(pages);
        write("job.scrx", "FollowAllLinksInFollow \"-1\"\nExtractEMailsToResult\nFollowAllLinksInFollowEnd\n");
    }

    struct Outcome {
        QStringList result;
        QString err;
    };
    Outcome run(const QStringList &options)
    {
        const QString out = m_work.filePath("out");
        QDir(out).removeRecursively();
        const RunOutcome o = runGleanor(QStringList{"--engine", GetParam(), "--follow", m_work.filePath("follow.txt"),
                                                    "--out", out}
                                        + options + QStringList{m_work.filePath("job.scrx")});
        EXPECT_TRUE(o.finished);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        QStringList result = TextFile::readLines(QDir(out).filePath("result.txt"));
        result.sort();
        return {result, o.err};
    }
    // Each request's path and when it came, for a failure's message.
    static std::string log(const RecordingHost &host)
    {
        std::string text;
        const auto requests = host.requests();
        for (const auto &r : requests)
            text += r.path + " at "
                    + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(r.at - requests.front().at).count())
                    + " ms\n";
        return text;
    }

    QTemporaryDir m_work;
};

// Two hosts: the second one's pages are guessed to come next while its robots.txt is still
// on its way, and must wait for it like the visits do.
TEST_P(PolitenessRun, WhatRobotsTxtDisallowsIsNeverRequestedLookaheadIncluded)
{
    RecordingHost first, second(QStringLiteral("127.0.0.2"));
    for (RecordingHost *host : {&first, &second}) {
        buildSite(*host);
        host->start();
    }
    follow({first.url("/index.html"), second.url("/index.html")});

    const Outcome o = run({"--obey-robots", "--parallel", "4"});
    EXPECT_EQ(o.result, kPublicMail);
    for (const RecordingHost *host : {&first, &second}) {
        const QStringList paths = host->paths();
        ASSERT_FALSE(paths.isEmpty());
        EXPECT_EQ(paths.first(), "/robots.txt");
        EXPECT_EQ(paths.count("/robots.txt"), 1);
        for (const QString &path : paths)
            EXPECT_FALSE(path.startsWith("/private/") || path == "/open/y.html") << path.toStdString();
        EXPECT_TRUE(paths.contains("/open/x.html"));  // the longer Allow wins
        EXPECT_TRUE(paths.contains("/a.html"));       // the "*" group is not Gleanor's
        // Told once for the site: the five distinct addresses robots.txt kept the run from.
        const QString warning = QStringLiteral("warning: 5 addresses of %1 not visited: disallowed by its robots.txt")
                                    .arg(host->url(QString()));
        EXPECT_EQ(o.err.count(warning), 1) << o.err.toStdString();
    }
}

TEST_P(PolitenessRun, OffAScriptRunsAsWrittenAndRobotsTxtIsNeverAskedFor)
{
    RecordingHost host;
    buildSite(host);
    host.start();
    follow({host.url("/index.html")});

    const Outcome o = run({"--parallel", "4"});
    QStringList everything = kPublicMail;
    everything << "private1@polite.test" << "private2@polite.test" << "private3@polite.test"
               << "private4@polite.test" << "y@polite.test";
    everything.sort();
    EXPECT_EQ(o.result, everything);
    EXPECT_FALSE(host.paths().contains("/robots.txt"));
    EXPECT_FALSE(o.err.contains("robots.txt")) << o.err.toStdString();
}

TEST_P(PolitenessRun, ARobotsTxtThatCannotBeReadClosesTheSite)
{
    RecordingHost host;
    buildSite(host);
    host.setRobots(503, "busy");
    host.start();
    follow({host.url("/index.html"), host.url("/a.html")});

    const Outcome o = run({"--obey-robots"});
    EXPECT_TRUE(o.result.isEmpty());
    EXPECT_EQ(host.paths(), QStringList{"/robots.txt"});
    EXPECT_TRUE(o.err.contains(QStringLiteral("warning: 2 addresses of %1 not visited: its robots.txt could not be read "
                                              "(the server answered 503)")
                                   .arg(host.url(QString()))))
        << o.err.toStdString();
}

TEST_P(PolitenessRun, ADelaySpacesTheRequestsToAHostWhateverParallelIs)
{
    RecordingHost host;
    harvestPages(host, 8);

    const Outcome o = run({"--delay", "200", "--parallel", "8"});
    EXPECT_EQ(o.result.size(), 8);
    EXPECT_EQ(host.requests().size(), 8u) << host.paths().join(u' ').toStdString();
    // The delay counts from when a request's answer began to come back, which the server's
    // record of that request precedes, so it holds at the server however late its threads are
    // woken. Without pacing the gaps are a millisecond or two.
    const double least = host.leastGapMs();
    std::printf("least gap between two requests: %.1f ms\n", least);
    EXPECT_GE(least, 200.0) << log(host);
}

TEST_P(PolitenessRun, PerHostCapsTheRequestsInFlightToAHost)
{
    RecordingHost host;
    host.setLatencyMs(150);
    harvestPages(host, 12);

    const Outcome o = run({"--per-host", "2", "--parallel", "8"});
    EXPECT_EQ(o.result.size(), 12);
    EXPECT_EQ(host.maxInFlight(), 2);
}

TEST_P(PolitenessRun, TheUserAgentNamesTheProgramOrIsTheOneGiven)
{
    RecordingHost host;
    buildSite(host);
    host.setRobots(200, "User-agent: AcmeBot\nDisallow: /b.html\n");
    host.start();
    follow({host.url("/index.html")});

    run({"--obey-robots"});
    for (const auto &r : host.requests())
        EXPECT_TRUE(QString::fromStdString(r.userAgent).contains(QRegularExpression("Gleanor/\\d+\\.\\d+")))
            << r.path << ": " << r.userAgent;
    EXPECT_TRUE(host.paths().contains("/b.html"));

    RecordingHost acme;
    buildSite(acme);
    acme.setRobots(200, "User-agent: AcmeBot\nDisallow: /b.html\n");
    acme.start();
    follow({acme.url("/index.html")});
    run({"--obey-robots", "--user-agent", "AcmeBot/2.0 (+http://acme.test/bot)"});
    ASSERT_FALSE(acme.requests().empty());
    for (const auto &r : acme.requests())
        EXPECT_EQ(r.userAgent, "AcmeBot/2.0 (+http://acme.test/bot)") << r.path;
    EXPECT_FALSE(acme.paths().contains("/b.html"));  // its own robots.txt group applies
}

INSTANTIATE_TEST_SUITE_P(BothEngines, PolitenessRun, testing::Values("http", "chromium"),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
