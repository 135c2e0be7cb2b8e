// Crawl benchmark: gleanor-run harvests the e-mail addresses of a generated 1,000-page site on
// 127.0.0.1 (its pages four link levels deep), then wget --recursive fetches the same site from
// the same server. Reports pages per second, the peak memory of gleanor-run's whole process
// tree (Chromium's processes included) and where gleanor-run's time per page went.
// Usage: crawl_bench [PAGES]   (default 1000)

#include "CrawlFigures.h"
#include "CrawlRun.h"
#include "CrawlSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(11, std::atoi(argv[1])) : 1000;
    CrawlSite site(pages);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;

    // The e-mail wizard's kind of job: start page, its links, then two levels below them.
    const QString script = writeHarvestScript(work.path(), site);

    QProcessEnvironment env = runnerEnvironment();
    env.insert("GLEANOR_TIMING", "1");

    const QString out = work.filePath("out");
    const Measured run = timeProcess(QStringLiteral(GLEANOR_RUN), {"--quiet", "--out", out, script}, env, true);
    const TreeMemorySampler *sampler = run.memory.get();
    rusage children = {};
    getrusage(RUSAGE_CHILDREN, &children);
    const long servedToBrowser = site.requests();

    const int visited = int(fileLines(QDir(out).filePath("visited.txt")).filter("127.0.0.1").size());
    const int results = int(fileLines(QDir(out).filePath("result.txt")).size());

    std::printf("crawl of a generated %d-page site on 127.0.0.1 (e-mail harvest, follow-all depth 1)\n", pages);
    if (!run.ok)
        std::printf("gleanor-run FAILED:\n%s\n", run.detail.toLocal8Bit().constData());
    std::printf("gleanor-run: %d pages visited, %d result lines, %ld requests served, in %.2f s: %.1f pages/s "
                "(start-up included)\n",
                visited, results, servedToBrowser, run.seconds, visited / run.seconds);
    for (const QString &line : run.detail.split(u'\n'))
        if (line.startsWith(QLatin1String("timing:")))
            std::printf("  %s\n", line.toLocal8Bit().constData());
    std::printf("peak memory of gleanor-run and its Chromium processes (%d processes at most):\n"
                "  PSS sum %.0f MB (shared pages divided among the processes; sampled each second)\n"
                "  RSS sum %.0f MB (shared pages counted in each process; sampled each 100 ms), sum of each "
                "process's own peak %.0f MB, largest single process %.0f MB\n",
                sampler->peakProcesses(), sampler->peakPssKb() / 1024.0, sampler->peakRssSumKb() / 1024.0,
                sampler->sumOfProcessPeaksKb() / 1024.0, children.ru_maxrss / 1024.0);
    std::printf("goals: >= 50 pages/s: %s; < 500 MB peak (PSS): %s\n", visited / run.seconds >= 50 ? "met" : "MISSED",
                sampler->peakPssKb() < 500 * 1024 ? "met" : "MISSED");

    const QString mirror = work.filePath("wget");
    const long before = site.requests();
    const Measured wget = timeProcess(
        "wget", {"--recursive", "--level=inf", "--no-parent", "--quiet", "--directory-prefix", mirror, site.indexUrl()},
        QProcessEnvironment::systemEnvironment());
    const int fetched = savedPages(mirror);
    std::printf("wget --recursive: %d pages (%ld requests) in %.2f s: %.1f pages/s%s\n", fetched,
                site.requests() - before, wget.seconds, fetched / wget.seconds,
                wget.ok ? "" : " (wget reported an error)");
    return run.ok ? 0 : 1;
}
