// Lookahead benchmark, every figure measured in one run on one machine: gleanor-run (Chromium)
// harvesting a generated 1,000-page site with --parallel K against --parallel 1,
//  1. locally, and
//  2. with every answer 50 ms late, also at --parallel 8 and 16, where Scrapy and wget2 with 16
//     connections crawl the same site, and Qt WebEngine alone loads its pages 16 at once (the
//     most this browser can do on the machine);
// the peak memory of gleanor-run's process tree, and whether the boxes (follow, result,
// visited, history) came out the same as one page at a time.
// Usage: lookahead_bench [PAGES] [K]   (default 1000 pages, K = 4)

#include "CrawlFigures.h"
#include "CrawlRun.h"
#include "CrawlSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kLatencyMs = 50;

// The boxes of a run that must not depend on lookahead, "" when they are the same.
QString boxesDiffer(const CrawlFigures &a, const CrawlFigures &b)
{
    for (const char *box : {"follow.txt", "result.txt", "visited.txt", "history.txt"}) {
        const QStringList x = fileLines(QDir(a.out).filePath(box)), y = fileLines(QDir(b.out).filePath(box));
        if (x != y)
            return QStringLiteral("%1 differs (%2 against %3 lines)").arg(box).arg(x.size()).arg(y.size());
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(11, std::atoi(argv[1])) : 1000;
    const int k = argc > 2 ? std::max(2, std::atoi(argv[2])) : 4;
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const QString dir = work.path();
    const QString program = QStringLiteral(GLEANOR_RUN);
    const QStringList one = {"--parallel", "1"}, many = {"--parallel", QString::number(k)};
    const QString kName = QStringLiteral("gleanor-run --parallel %1").arg(k);

    std::printf("1. locally, %d pages (e-mail harvest of the whole site)\n", pages);
    CrawlSite local(pages);
    const CrawlFigures local1 = bestOf(2, [&] { return runGleanor(program, local, dir, one, "-local-1"); });
    printRow("gleanor-run --parallel 1", local1);
    const CrawlFigures localK = bestOf(2, [&] { return runGleanor(program, local, dir, many, "-local-k"); });
    printRow(kName.toLocal8Bit().constData(), localK);
    const QString localDiff = boxesDiffer(local1, localK);

    std::printf("\n2. every answer %d ms late, %d pages\n", kLatencyMs, pages);
    CrawlSite distant(pages, kLatencyMs);
    const CrawlFigures distant1 = runGleanor(program, distant, dir, one, "-distant-1");
    printRow("gleanor-run --parallel 1", distant1);
    const CrawlFigures distantK = runGleanor(program, distant, dir, many, "-distant-k");
    printRow(kName.toLocal8Bit().constData(), distantK);
    // The most gleanor-run makes of the 16 connections the crawlers below use.
    CrawlFigures best = distantK;
    int bestK = k;
    for (const int more : {8, 16}) {
        if (more == k)
            continue;
        const CrawlFigures run = runGleanor(program, distant, dir, {"--parallel", QString::number(more)},
                                            QStringLiteral("-distant-%1").arg(more));
        printRow(QStringLiteral("gleanor-run --parallel %1").arg(more).toLocal8Bit().constData(), run);
        if (run.ok && run.rate() > best.rate()) {
            best = run;
            bestK = more;
        }
    }
    const CrawlFigures ceiling = runWebEngineCeiling(QStringLiteral(WEBENGINE_CEILING), distant, dir, 16);
    printRow("Qt WebEngine alone, 16 pages loading (no crawl)", ceiling);
    const CrawlFigures scrapy = runScrapy(QStringLiteral(SCRAPY_HARVEST), distant);
    printRow("Scrapy, 16 connections (same job)", scrapy);
    const CrawlFigures wget2 = runMirror(
        "wget2", {"--recursive", "--level=inf", "--no-parent", "--quiet", "--max-threads=16", "--no-robots"}, distant, dir);
    printRow("wget2 --recursive --max-threads=16", wget2);
    const QString distantDiff = boxesDiffer(distant1, distantK);

    std::printf("\ngoals (K = %d):\n", k);
    std::printf("  at %d ms >= 4x --parallel 1: %.2fx, %s\n", kLatencyMs, distantK.rate() / distant1.rate(),
                verdict(distantK.rate() >= 4 * distant1.rate()));
    if (scrapy.ok && scrapy.rate() > 0)
        std::printf("  at %d ms >= 0.8x a 16-connection Scrapy crawler: %.1f pages/s at --parallel %d against %.1f, "
                    "%.2fx, %s (Qt WebEngine alone makes %.2fx; CPU a page: gleanor-run %.1f ms, Qt WebEngine alone "
                    "%.1f ms, Scrapy %.1f ms)\n",
                    kLatencyMs, best.rate(), bestK, scrapy.rate(), best.rate() / scrapy.rate(),
                    verdict(best.rate() >= 0.8 * scrapy.rate()), ceiling.rate() / scrapy.rate(),
                    best.cpuSeconds * 1000 / std::max(1, best.pages),
                    ceiling.cpuSeconds * 1000 / std::max(1, ceiling.pages),
                    scrapy.cpuSeconds * 1000 / std::max(1, scrapy.pages));
    else
        std::printf("  at %d ms >= 0.8x a 16-connection Scrapy crawler: not measured (make bench installs "
                    "python3-scrapy)\n",
                    kLatencyMs);
    std::printf("  locally >= 1.3x --parallel 1: %.2fx, %s\n", localK.rate() / local1.rate(),
                verdict(localK.rate() >= 1.3 * local1.rate()));
    std::printf("  peak memory of all processes < 1 GB: RSS summed over the processes at one moment %.0f MB "
                "(PSS %.0f MB), %s\n",
                distantK.peakRssMb, distantK.peakPssMb, verdict(distantK.peakRssMb < 1024));
    std::printf("  the same boxes as one page at a time: locally %s, at %d ms %s\n",
                localDiff.isEmpty() ? "yes" : localDiff.toLocal8Bit().constData(), kLatencyMs,
                distantDiff.isEmpty() ? "yes" : distantDiff.toLocal8Bit().constData());
    return local1.ok && localK.ok && distant1.ok && distantK.ok && localDiff.isEmpty() && distantDiff.isEmpty() ? 0 : 1;
}
