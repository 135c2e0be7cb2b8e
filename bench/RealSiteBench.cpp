// Crawls of real documentation sites (Debian's sphinx-doc and postgresql-doc-15, served from
// 127.0.0.1 as installed) with both engines and --parallel 1, 4 and 8, served at once and with
// each answer 50 ms late: visits per second, pages that timed out, and the lookahead's gain. The
// benchmark's process first moves into a network namespace of its own with loopback only: the
// pages link to the internet. Each run is stopped after GLEANOR_BENCH_SECONDS (default 30)
// seconds; its rate is its history lines over its time.
//
// realsite_bench settle [ROUNDS]: what the settle step costs the Chromium engine (the e-mail
// wizard's job, answers 50 ms late): --settle at its default against --settle 0 with --parallel 4
// and 1, alternated ROUNDS times (default 3), the medians, and the share of the run's time its
// first reads spent settling (from the run's timing lines).
//
// realsite_bench auto [ROUNDS]: the adaptive engine against the HTTP and the Chromium engine
// (--parallel 4; the e-mail wizard's job and the filtered crawl, served at once and 50 ms late),
// alternated ROUNDS times (default 3), the medians and their ratios, and what auto said it learned.
// realsite_bench auto-settings [ROUNDS]: auto's --learn-pages and --check-one-in against their
// defaults on sphinx-doc's filtered crawl, served at once.

#include "CrawlRun.h"
#include "DocSite.h"
#include "PrivateNetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

struct Site {
    const char *package;
    const char *start;
    int depth;
};

struct Rate {
    double visitsPerSecond = 0;
    int visits = 0;
    int timeouts = 0;
    bool ok = false;
    double settleShare = 0;  // of the run's time, spent by first reads letting pages settle (GLEANOR_TIMING)
    double settleWaits = 0;  // of its first reads, those that waited
};

// The settle step's share of a run's time and the part of its first reads that waited, from its
// timing lines.
void readSettleTimings(const QString &stderrText, Rate &rate)
{
    static const QRegularExpression run(QStringLiteral(R"(timing: start-up \d+ ms; run (\d+) ms)"));
    static const QRegularExpression settle(
        QStringLiteral(R"(timing: settle: (\d+) first reads asked, (\d+) of them waited.*; (\d+) ms)"));
    const QRegularExpressionMatch r = run.match(stderrText), s = settle.match(stderrText);
    if (!r.hasMatch() || !s.hasMatch() || r.captured(1).toDouble() <= 0 || s.captured(1).toDouble() <= 0)
        return;
    rate.settleShare = s.captured(3).toDouble() / r.captured(1).toDouble();
    rate.settleWaits = s.captured(2).toDouble() / s.captured(1).toDouble();
}

void writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write((lines.join(u'\n') + u'\n').toUtf8());
}

// The e-mail wizard's job from the start page; filtered: kept on the site by the only-in box.
Rate crawl(const DocSite &site, const Site &what, const QString &engine, int parallel, bool filtered,
           double limitSeconds, const QString &dir, const QStringList &extra = {},
           QString *said = nullptr)
{
    const QString out = QDir(dir).filePath(QStringLiteral("%1-%2-%3-%4").arg(QLatin1String(what.package), engine)
                                               .arg(parallel).arg(filtered ? "filtered" : "wizard"));
    writeLines(QDir(dir).filePath("job.scrx"),
               {QStringLiteral("FollowAllLinksInFollow \"%1\"").arg(what.depth), QStringLiteral("ExtractEMailsToResult"),
                QStringLiteral("FollowAllLinksInFollowEnd")});
    writeLines(QDir(dir).filePath("follow.txt"), {site.url(QStringLiteral("/") + QLatin1String(what.start))});
    writeLines(QDir(dir).filePath("only.txt"), {site.url(QStringLiteral("/"))});
    QStringList args = {"--quiet", "--engine", engine, "--parallel", QString::number(parallel), "--page-timeout", "15",
                        "--follow", QDir(dir).filePath("follow.txt"), "--out", out};
    if (filtered)
        args << "--only" << QDir(dir).filePath("only.txt");
    args << extra << QDir(dir).filePath("job.scrx");
    QProcessEnvironment env = runnerEnvironment();
    env.insert(QStringLiteral("GLEANOR_TIMING"), QStringLiteral("1"));
    const Measured m = timeProcess(QStringLiteral(GLEANOR_RUN), args, env, false, limitSeconds);
    Rate rate;
    rate.ok = m.ok;
    rate.visits = int(fileLines(QDir(out).filePath("history.txt")).size());
    rate.visitsPerSecond = m.seconds > 0 ? rate.visits / m.seconds : 0;
    rate.timeouts = int(m.detail.count(QStringLiteral("did not load within")));
    readSettleTimings(m.detail, rate);
    if (said)
        *said = m.detail.trimmed();
    return rate;
}

// The adaptive engine's speed: each engine in turn, the first of each round moved on by one (the
// machine is shared), medians of the rounds.
void autoSpeed(const Site sites[], int count, int rounds, double limit, const QString &dir)
{
    const char *engines[] = {"http", "auto", "chromium"};
    std::printf("%-18s %-9s %5s %10s %10s %10s %8s %10s\n", "site", "job", "delay", "http/s", "auto/s", "chromium/s",
                "of http", "x chromium");
    for (int i = 0; i < count; ++i) {
        const Site &what = sites[i];
        const QString root = DocSite::installed(QLatin1String(what.package));
        if (root.isEmpty())
            continue;
        for (const int delay : {0, 50}) {
            DocSite site(root, delay);
            for (const bool filtered : {false, true}) {
                QList<double> rates[3];
                QString said;
                for (int round = 0; round < rounds; ++round)
                    for (int j = 0; j < 3; ++j) {
                        const int e = (j + round) % 3;
                        rates[e].append(crawl(site, what, QLatin1String(engines[e]), 4, filtered, limit, dir,
                                              {}, e == 1 ? &said : nullptr)
                                            .visitsPerSecond);
                    }
                const double http = median(rates[0]), adaptive = median(rates[1]), chromium = median(rates[2]);
                std::printf("%-18s %-9s %5d %10.1f %10.1f %10.1f %7.2fx %9.1fx\n", what.package,
                            filtered ? "filtered" : "wizard", delay, http, adaptive, chromium,
                            http > 0 ? adaptive / http : 0.0, chromium > 0 ? adaptive / chromium : 0.0);
                std::printf("    %s\n", qPrintable(said.split(u'\n').filter(QRegularExpression(QStringLiteral("^auto: "))).join(u' ')));
                std::fflush(stdout);
            }
        }
    }
}

// The adaptive engine's learning settings against its defaults (sphinx-doc, the filtered crawl,
// served at once: where the browser's share of the work shows most), alternated, medians.
void autoSettings(const Site &what, int rounds, double limit, const QString &dir)
{
    const QString root = DocSite::installed(QLatin1String(what.package));
    if (root.isEmpty())
        return;
    DocSite site(root, 0);
    const QList<QStringList> settings = {{}, {"--learn-pages", "1"}, {"--learn-pages", "10"}, {"--check-one-in", "3"},
                                         {"--check-one-in", "1"}};
    QList<QList<double>> rates(settings.size());
    QStringList said(settings.size());
    for (int round = 0; round < rounds; ++round)
        for (int j = 0; j < int(settings.size()); ++j) {
            const int e = (j + round) % int(settings.size());
            rates[e].append(crawl(site, what, QStringLiteral("auto"), 4, true, limit, dir, settings[e], &said[e])
                                .visitsPerSecond);
        }
    for (int e = 0; e < int(settings.size()); ++e)
        std::printf("%-18s %-28s %8.1f/s  %s\n", what.package,
                    settings[e].isEmpty() ? "defaults" : qPrintable(settings[e].join(u' ')), median(rates[e]),
                    qPrintable(said[e].split(u'\n').filter(QRegularExpression(QStringLiteral("^auto: "))).join(u' ')));
}

// The settle step's cost: its default bound against none, alternated, the first of each pair
// swapped every round (the machine is shared).
void settleCost(const Site sites[], int count, int rounds, double limit, const QString &dir)
{
    std::printf("%-18s %3s %-10s %9s %9s %13s %12s\n", "site", "K", "settle", "visits/s", "(median)", "settle share",
                "reads waited");
    for (int i = 0; i < count; ++i) {
        const Site &what = sites[i];
        const QString root = DocSite::installed(QLatin1String(what.package));
        if (root.isEmpty())
            continue;
        DocSite site(root, 50);
        for (const int k : {4, 1}) {
            QList<double> rates[2], shares[2], waits[2];
            for (int round = 0; round < rounds; ++round)
                for (int j = 0; j < 2; ++j) {
                    const bool none = (round + j) % 2 == 1;
                    const Rate r = crawl(site, what, QStringLiteral("chromium"), k, false, limit, dir,
                                         none ? QStringList{"--settle", "0"} : QStringList());
                    rates[none].append(r.visitsPerSecond);
                    shares[none].append(r.settleShare);
                    waits[none].append(r.settleWaits);
                    std::printf("%-18s %3d %-10s %9.1f\n", what.package, k, none ? "0" : "default", r.visitsPerSecond);
                    std::fflush(stdout);
                }
            for (const int none : {0, 1})
                std::printf("%-18s %3d %-10s %9s %9.1f %12.1f%% %11.0f%%\n", what.package, k, none ? "0" : "default", "",
                            median(rates[none]), median(shares[none]) * 100, median(waits[none]) * 100);
            if (median(rates[1]) > 0)
                std::printf("%-18s %3d the default's rate: %.1f%% of --settle 0's\n", what.package, k,
                            median(rates[0]) / median(rates[1]) * 100);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QString why;
    const bool isolated = PrivateNetwork::enter(&why);
    QCoreApplication app(argc, argv);
    if (!isolated) {
        std::printf("real-site benchmark skipped: %s\n", qPrintable(why));
        return 0;
    }
    const double limit = qEnvironmentVariableIsSet("GLEANOR_BENCH_SECONDS")
                             ? qEnvironmentVariable("GLEANOR_BENCH_SECONDS").toDouble()
                             : 30.0;
    const Site sites[] = {{"sphinx-doc", "genindex.html", 1}, {"postgresql-doc-15", "index.html", 2}};
    QTemporaryDir dir;
    if (argc > 1 && QByteArray(argv[1]) == "auto") {
        autoSpeed(sites, int(std::size(sites)), argc > 2 ? std::max(1, std::atoi(argv[2])) : 3, limit, dir.path());
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "auto-settings") {
        autoSettings(sites[0], argc > 2 ? std::max(1, std::atoi(argv[2])) : 3, limit, dir.path());
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "settle") {
        settleCost(sites, int(std::size(sites)), argc > 2 ? std::max(1, std::atoi(argv[2])) : 3, limit, dir.path());
        return 0;
    }
    std::printf("%-18s %-9s %-9s %5s %8s %8s %9s %8s\n", "site", "job", "engine", "delay", "K", "visits", "visits/s",
                "timeouts");
    for (const Site &what : sites) {
        const QString root = DocSite::installed(QLatin1String(what.package));
        if (root.isEmpty()) {
            std::printf("%s is not installed (scripts/install-deps.sh --tests): skipped\n", what.package);
            continue;
        }
        for (const int delay : {0, 50}) {
            DocSite site(root, delay);
            for (const bool filtered : {false, true}) {
                if (filtered && delay > 0)
                    continue;  // the filter's cost shows without the delay
                for (const char *engine : {"chromium", "http"}) {
                    double one = 0;
                    for (const int k : {1, 4, 8}) {
                        const Rate r = crawl(site, what, QLatin1String(engine), k, filtered, limit, dir.path());
                        if (k == 1)
                            one = r.visitsPerSecond;
                        std::printf("%-18s %-9s %-9s %5d %8d %8d %9.1f %8d%s", what.package,
                                    filtered ? "filtered" : "wizard", engine, delay, k, r.visits, r.visitsPerSecond,
                                    r.timeouts, r.ok ? "" : "  (did not end cleanly)");
                        if (k > 1 && one > 0)
                            std::printf("   %.2fx of K = 1", r.visitsPerSecond / one);
                        std::printf("\n");
                        std::fflush(stdout);
                    }
                }
            }
        }
    }
    return 0;
}
