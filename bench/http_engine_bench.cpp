// The HTTP engine's benchmark, every figure measured in one run on one machine:
//  1. locally, the 1,000-page e-mail harvest: gleanor-run --engine http against wget -r;
//  2. each answer 50 ms late: gleanor-run --engine http --parallel 16 against wget2 with 16
//     connections, and the HTTP browser alone, hinted the way a follow-all block hints it;
//  3. 1,000 against 10,000 pages: peak memory and cost per page of gleanor-run --engine http.
// Usage: http_engine_bench [local] [distant] [large]   (default: all three, and the goals)

#include "HttpBrowser.h"
#include "crawl_run.h"
#include "crawl_site.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kLatencyMs = 50;
constexpr int kTries = 3;  // the machine is shared: the best of three runs is the one least disturbed
constexpr int kParallel = 16;
constexpr int kWideParallel = 32;

// What one crawl came to, whichever program made it. Figures a run cannot supply stay 0, and
// printRow shows a dash for CPU and peak then.
struct CrawlFigures {
    bool ok = false;
    int pages = 0;
    double seconds = 0;
    double peakMb = 0;  // the process's (tree's) resident peak
    double cpuSeconds = 0;
    // 1,000 pages in 4 s give 250 pages/s and, below, 4 ms per page. Both return 0 for a run
    // without figures instead of dividing by zero.
    double rate() const { return seconds > 0 ? pages / seconds : 0; }
    double msPerPage() const { return pages > 0 ? seconds * 1000.0 / pages : 0; }
};

// The e-mail wizard's job over the whole site: the start page, its links into the follow box,
// and as many passes below them as the site has levels.
QString writeHarvestScript(const QString &dir, const CrawlSite &site)
{
    // 1,000 pages give 3 levels and a block depth of 1, 10,000 pages give 4 and 2. A site of ten
    // pages or fewer would go below zero, so the depth is held at 0.
    const int levels = int(std::ceil(std::log10(double(site.pages()))));
    const QString path = QDir(dir).filePath(QStringLiteral("harvest-%1.scrx").arg(site.pages()));
    // Closed, and so flushed, when the function returns: the program started with this path finds
    // the whole script.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("SurfToFollowUrlOnly \"%1\"\nExtractEMailsToResult\nExtractLinksToFollow\n"
                                  "FollowAllLinksInFollow \"%2\"\nExtractEMailsToResult\nFollowAllLinksInFollowEnd\n")
                       .arg(site.indexUrl())
                       .arg(std::max(0, levels - 2))
                       .toUtf8());
    return path;
}

CrawlFigures runGleanor(const CrawlSite &site, const QString &dir, const QStringList &options)
{
    const QString out = QDir(dir).filePath(QStringLiteral("out-%1").arg(site.pages()));
    // Repeated runs over one site share this folder, named by its page count. A visited.txt left
    // from an earlier run would otherwise be counted as the pages of a run that wrote none.
    QDir(out).removeRecursively();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The lines starting with "timing:" in the run's stderr are picked out and printed further
    // down.
    env.insert("GLEANOR_TIMING", "1");
    const Measured m = timeProcess(QStringLiteral(GLEANOR_RUN),
                                   options + QStringList{"--quiet", "--out", out, writeHarvestScript(dir, site)}, env, true);
    CrawlFigures f;
    f.ok = m.ok;
    f.seconds = m.seconds;
    // Only lines with the local server's address count as pages. A missing file gives no lines,
    // hence 0 pages.
    f.pages = int(fileLines(QDir(out).filePath("visited.txt")).filter("127.0.0.1").size());
    f.peakMb = m.memory->sumOfProcessPeaksKb() / 1024.0;
    f.cpuSeconds = m.cpuSeconds;
    if (!m.ok)
        std::printf("  gleanor-run FAILED: %s\n", m.detail.toLocal8Bit().constData());
    for (const QString &line : m.detail.split(u'\n'))
        if (line.startsWith(QLatin1String("timing:")))
            std::printf("      %s\n", line.toLocal8Bit().constData());
    return f;
}

CrawlFigures runMirror(const QString &program, const QStringList &options, const CrawlSite &site, const QString &dir)
{
    const QString mirror = QDir(dir).filePath(program + QString::number(site.pages()));
    // As for gleanor-run, the folder is emptied first, because pages are counted from the files
    // found in it after the run.
    QDir(mirror).removeRecursively();
    const Measured m = timeProcess(program, options + QStringList{"--directory-prefix", mirror, site.indexUrl()},
                                   QProcessEnvironment::systemEnvironment(), true);
    CrawlFigures f;
    f.ok = m.ok;
    f.seconds = m.seconds;
    f.pages = savedPages(mirror);
    f.peakMb = m.memory->sumOfProcessPeaksKb() / 1024.0;
    f.cpuSeconds = m.cpuSeconds;
    // A mirror can exit with an error and still have saved pages. Its stderr is shown only when it
    // saved none, but ok stays false either way, so the row is marked FAILED.
    if (!m.ok && f.pages == 0)
        std::printf("  %s FAILED: %s\n", program.toLocal8Bit().constData(), m.detail.toLocal8Bit().constData());
    return f;
}

// The HTTP browser alone, walking the site breadth first as a follow-all block does, with the
// next `parallel` addresses hinted before every visit.
CrawlFigures hintedWalk(const CrawlSite &site, int parallel)
{
    HttpBrowserSettings settings;
    settings.parallel = parallel;
    HttpBrowser browser(settings);
    QStringList queue{site.indexUrl()};
    // Addresses enter here when they are queued, not when they are visited, so a page linked from
    // many others is queued once.
    QSet<QString> seen{site.indexUrl()};
    const QString host = QUrl(site.indexUrl()).authority();
    QElapsedTimer clock;
    clock.start();
    CrawlFigures f;
    // The queue grows while it is walked, so its size is read again at every step; new links go to
    // the end, which makes the walk breadth first.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        // The slice starts at the page about to be visited: at i = 3 with a lookahead of 16 it
        // covers entries 3 to 18. Near the end of the queue mid() returns what is left.
        browser.hintUpcoming(queue.mid(i, browser.lookahead()));
        browser.Navigate(queue[i]);
        // A state change need not be the final one, so the wait repeats until the page is
        // complete. The state is checked again just before exec(), since a loop entered after the
        // last signal would never be told to quit.
        while (browser.ReadyState() != Browser::kReadyStateComplete) {
            QEventLoop loop;
            QObject::connect(&browser, &Browser::readyStateChanged, &loop, &QEventLoop::quit);
            if (browser.ReadyState() != Browser::kReadyStateComplete)
                loop.exec();
        }
        ++f.pages;
        for (const QString &link : browser.links()) {
            // The authority includes the port, so only this server's pages pass; mailto: links
            // have no authority and drop out here.
            if (QUrl(link).authority() == host && !seen.contains(link)) {
                seen.insert(link);
                queue.append(link);
            }
        }
    }
    f.seconds = double(clock.nsecsElapsed()) * 1e-9;
    // Pages reached must equal the pages of the site, so a walk that lost links does not pass for
    // a fast one.
    f.ok = f.pages == site.pages();
    return f;
}

// The fastest of kTries runs.
template <typename Run>
CrawlFigures bestOf(Run run)
{
    // The first run is the starting point even if it failed; a later one replaces it only when it
    // succeeded and was faster, or when the best so far failed. A failed 5.1 s, then good runs of
    // 6.0 s and 5.8 s, give 5.8 s. If all fail, the first failure is returned.
    CrawlFigures best = run();
    for (int i = 1; i < kTries; ++i) {
        const CrawlFigures next = run();
        if (next.ok && (!best.ok || next.seconds < best.seconds))
            best = next;
    }
    return best;
}

void printRow(const char *what, const CrawlFigures &f)
{
    // CPU and memory are those of a separate process; the browser driven in here has none of its own.
    const QString cpu = f.cpuSeconds > 0 ? QString::asprintf("%5.2f ms/page", f.cpuSeconds * 1000 / f.pages)
                                         : QStringLiteral("    -        ");
    const QString peak = f.peakMb > 0 ? QString::asprintf("%5.1f MB", f.peakMb) : QStringLiteral("   -    ");
    // The byte arrays made by toLatin1() last until the end of this statement, so their pointers
    // stay valid for the call.
    std::printf("  %-56s %6d pages %6.2f s %7.1f pages/s %5.2f ms/page, CPU %s, peak %s%s\n", what, f.pages,
                f.seconds, f.rate(), f.msPerPage(), cpu.toLatin1().constData(), peak.toLatin1().constData(),
                f.ok ? "" : "  (FAILED)");
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Holds the scripts, box files and mirrors of all runs, and is deleted with them when main
    // returns.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const QString dir = work.path();
    const QStringList http = {"--engine", "http", "--parallel", QString::number(kParallel)};
    QStringList parts = app.arguments().mid(1);
    // True only without arguments. Naming all three parts by hand runs the same work but prints no
    // goals.
    const bool all = parts.isEmpty();
    if (all)
        parts = {"local", "distant", "large"};
    CrawlFigures localGleanor, localWget, distantGleanor, distantWget2, hinted, largeGleanor;

    if (parts.contains("local")) {
        std::printf("1. locally, 1,000 pages (e-mail harvest; wget mirrors the same site from the same server; best of %d)\n",
                kTries);
        // One server for all the runs of this part, gone at the end of the block, before the next
        // part sets up its own.
        CrawlSite local(1000);
        localGleanor = bestOf([&] { return runGleanor(local, dir, http); });
        printRow("gleanor-run --engine http --parallel 16", localGleanor);
        localWget = bestOf([&] {
            // wget stops five levels deep by default; without a limit the mirror follows links as
            // far as they go.
            return runMirror("wget", {"--recursive", "--level=inf", "--no-parent", "--quiet"}, local, dir);
        });
        printRow("wget --recursive", localWget);
        printRow("HTTP browser alone, next 16 pages hinted (no commands)", bestOf([&] { return hintedWalk(local, kParallel); }));
    }

    if (parts.contains("distant")) {
        std::printf("\n2. every answer %d ms late, 1,000 pages (Scrapy, for reference, made 68-83 pages/s on such a "
                    "site)\n",
                    kLatencyMs);
        CrawlSite distant(1000, kLatencyMs);
        // A single run here and in the large part, unlike the best of three taken locally.
        distantGleanor = runGleanor(distant, dir, http);
        printRow("gleanor-run --engine http --parallel 16", distantGleanor);
        distantWget2 = runMirror("wget2",
                                 {"--recursive", "--level=inf", "--no-parent", "--quiet", "--max-threads=16", "--no-robots"},
                                 distant, dir);
        printRow("wget2 --recursive --max-threads=16", distantWget2);
        printRow("HTTP browser alone, next 16 pages hinted (no commands)", hintedWalk(distant, kParallel));
        // Of the two hinted walks only this wider one is kept for the goals; the one before it is
        // just printed.
        hinted = hintedWalk(distant, kWideParallel);
        printRow("HTTP browser alone, next 32 pages hinted (no commands)", hinted);
    }
    if (parts.contains("large")) {
        std::printf("\n3. 1,000 against 10,000 pages, locally\n");
        CrawlSite large(10000);
        largeGleanor = runGleanor(large, dir, http);
        printRow("gleanor-run --engine http, 10,000 pages", largeGleanor);
    }
    std::fflush(stdout);
    // The goals compare figures across parts, and those of a part not run are still zero. A
    // partial run therefore ends here, with exit code 0 whatever its rows say.
    if (!all)
        return 0;

    // Cost per page on the large site over that on the small one: 4.8 ms against 4.0 ms is x1.20,
    // within the limit of 1.25.
    const double costGrowth = localGleanor.msPerPage() > 0 ? largeGleanor.msPerPage() / localGleanor.msPerPage() : 0;
    std::printf("\ngoals:\n");
    std::printf("  locally >= 1.5x wget -r: %.2fx, %s\n", localGleanor.rate() / localWget.rate(),
                verdict(localGleanor.rate() >= 1.5 * localWget.rate()));
    std::printf("  at %d ms >= 2x a 16-connection crawler: gleanor-run %.2fx (%s), the browser hinted 32 ahead %.2fx (%s)\n",
                kLatencyMs, distantGleanor.rate() / distantWget2.rate(),
                verdict(distantGleanor.rate() >= 2 * distantWget2.rate()), hinted.rate() / distantWget2.rate(),
                verdict(hinted.rate() >= 2 * distantWget2.rate()));
    std::printf("  peak memory < 150 MB for 10,000 pages: %.1f MB, %s\n", largeGleanor.peakMb,
                verdict(largeGleanor.peakMb < 150));
    std::printf("  cost per page flat from 1,000 to 10,000 pages: %.2f -> %.2f ms (x%.2f), %s\n",
                localGleanor.msPerPage(), largeGleanor.msPerPage(), costGrowth, verdict(costGrowth < 1.25));
    // The exit code follows the three gleanor-run crawls alone: a missed goal, a failed mirror or
    // an incomplete hinted walk shows in the output but leaves it at 0.
    return localGleanor.ok && distantGleanor.ok && largeGleanor.ok ? 0 : 1;
}
