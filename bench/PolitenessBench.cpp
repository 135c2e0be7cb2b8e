// Politeness benchmark: gleanor-run --delay 200 --parallel 8 over a follow box of N pages on
// one host, and over the same number of pages spread over 8 hosts (127.0.0.2 ... 127.0.0.9, in
// turn). The delay holds per host, so the eight hosts should go about 8 times as fast; the
// servers' logs say whether any host saw two requests closer than the delay.
// Usage: politeness_bench [PAGES] [ENGINE] [DELAY]   (default 40 pages, http, 200 ms)

#include "CrawlRun.h"
#include "RecordingHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int kDelayMs = 200;  // the third argument changes it
constexpr int kParallel = 8;
constexpr int kHosts = 8;

struct Outcome {
    bool ok = false;
    double runSeconds = 0;  // the run itself, start-up left out
    int results = 0;
    double leastGapMs = 1e9;  // between two requests to one host
};

// pages pages spread over hostCount hosts, listed in turn (host 1's first, host 2's first, ...).
Outcome crawl(const QString &engine, int pages, int hostCount, const QTemporaryDir &work)
{
    std::vector<std::unique_ptr<RecordingHost>> hosts;
    for (int h = 0; h < hostCount; ++h) {
        hosts.push_back(std::make_unique<RecordingHost>(QStringLiteral("127.0.0.%1").arg(h + 2)));
        for (int p = 0; p < pages; ++p)
            hosts.back()->setPage("/p" + std::to_string(p) + ".html",
                                  "<a href=\"mailto:p" + std::to_string(p) + "@h" + std::to_string(h) + ".test\">m</a>");
        hosts.back()->start();
    }
    QStringList follow;
    for (int p = 0; follow.size() < pages; ++p)
        for (int h = 0; h < hostCount && follow.size() < pages; ++h)
            follow.append(hosts[size_t(h)]->url(QStringLiteral("/p%1.html").arg(p)));

    const QString tag = QStringLiteral("%1-%2").arg(engine).arg(hostCount);
    QFile f(work.filePath(tag + ".txt"));
    f.open(QIODevice::WriteOnly);
    f.write(follow.join(u'\n').toUtf8() + '\n');
    f.close();
    QFile script(work.filePath("job.scrx"));
    script.open(QIODevice::WriteOnly);
    script.write("FollowAllLinksInFollow \"-1\"\nExtractEMailsToResult\nFollowAllLinksInFollowEnd\n");
    script.close();

    QProcessEnvironment env = runnerEnvironment();
    env.insert(QStringLiteral("GLEANOR_TIMING"), QStringLiteral("1"));
    const QString out = work.filePath(tag);
    const Measured m = timeProcess(QStringLiteral(GLEANOR_RUN),
                                   {"--engine", engine, "--quiet", "--delay", QString::number(kDelayMs), "--parallel",
                                    QString::number(kParallel), "--follow", f.fileName(), "--out", out,
                                    work.filePath("job.scrx")},
                                   env);
    Outcome o;
    const QRegularExpressionMatch run = QRegularExpression(QStringLiteral("run (\\d+) ms")).match(m.detail);
    o.ok = m.ok && run.hasMatch();
    o.runSeconds = run.captured(1).toDouble() / 1000.0;
    o.results = int(fileLines(QDir(out).filePath("result.txt")).size());
    for (const auto &host : hosts)
        o.leastGapMs = std::min(o.leastGapMs, host->leastGapMs());
    if (!o.ok)
        std::fprintf(stderr, "%s\n", m.detail.toLocal8Bit().constData());
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(kHosts, std::atoi(argv[1])) : 40;
    const QString engine = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("http");
    if (argc > 3)
        kDelayMs = std::max(0, std::atoi(argv[3]));
    QTemporaryDir work;

    std::printf("politeness: %d pages, --engine %s --delay %d --parallel %d\n", pages, qPrintable(engine), kDelayMs,
                kParallel);
    const Outcome one = crawl(engine, pages, 1, work);
    const Outcome eight = crawl(engine, pages, kHosts, work);
    for (const auto &[name, o] : {std::pair{"1 host ", one}, std::pair{"8 hosts", eight}})
        std::printf("  %s: %s %6.2f s, %5.1f pages/s, %d results, least gap at one host %.1f ms\n", name,
                    o.ok ? "run" : "FAILED", o.runSeconds, o.runSeconds > 0 ? pages / o.runSeconds : 0.0, o.results,
                    o.leastGapMs);
    // The delay alone: the pages after each host's first wait their turn one after another.
    const double idealOne = (pages - 1) * kDelayMs / 1000.0;
    const double idealEight = ((pages + kHosts - 1) / kHosts - 1) * kDelayMs / 1000.0;
    std::printf("  the delay alone takes %.2f s on 1 host, %.2f s on 8 (%.1f times as fast)\n", idealOne, idealEight,
                idealEight > 0 ? idealOne / idealEight : 0.0);
    if (one.ok && eight.ok && eight.runSeconds > 0)
        std::printf("  8 hosts against 1: %.1f times as fast\n", one.runSeconds / eight.runSeconds);
    return one.ok && eight.ok ? 0 : 1;
}
