// The HTTP engine's benchmark, every figure measured in one run on one machine:
//  1. locally, the 1,000-page e-mail harvest: gleanor-run --engine http against wget -r;
//  2. each answer 50 ms late: gleanor-run --engine http --parallel 16 against wget2 with 16
//     connections, and the HTTP browser alone, hinted the way a follow-all block hints it;
//  3. 1,000 against 10,000 pages: peak memory and cost per page of gleanor-run --engine http;
//  4. served by nginx: the goals against wget -r and wget2 (HttpEngineServed.h);
//  5. a million pages served by nginx: time and memory per page (only when asked for: the site
//     takes a gigabyte of the cache folder, see StaticSite.h).
// Usage: http_engine_bench [local] [distant] [large] [served] [million]
//        (default: the first four, and their goals)

#include "HttpBrowser.h"
#include "HttpEngineServed.h"
#include "CrawlFigures.h"
#include "CrawlRun.h"
#include "CrawlSite.h"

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

// The HTTP browser alone, walking the site breadth first as a follow-all block does, with the
// next `parallel` addresses hinted before every visit.
CrawlFigures hintedWalk(const CrawlSite &site, int parallel)
{
    HttpBrowserSettings settings;
    settings.parallel = parallel;
    HttpBrowser browser(settings);
    QStringList queue{site.indexUrl()};
    QSet<QString> seen{site.indexUrl()};
    const QString host = QUrl(site.indexUrl()).authority();
    QElapsedTimer clock;
    clock.start();
    CrawlFigures f;
    for (qsizetype i = 0; i < queue.size(); ++i) {
        browser.hintUpcoming(queue.mid(i, browser.lookahead()));
        browser.Navigate(queue[i]);
        while (browser.ReadyState() != Browser::kReadyStateComplete) {
            QEventLoop loop;
            QObject::connect(&browser, &Browser::readyStateChanged, &loop, &QEventLoop::quit);
            if (browser.ReadyState() != Browser::kReadyStateComplete)
                loop.exec();
        }
        ++f.pages;
        for (const QString &link : browser.links()) {
            if (QUrl(link).authority() == host && !seen.contains(link)) {
                seen.insert(link);
                queue.append(link);
            }
        }
    }
    f.seconds = double(clock.nsecsElapsed()) * 1e-9;
    f.ok = f.pages == site.pages();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const QString dir = work.path();
    const QStringList http = {"--engine", "http", "--parallel", QString::number(kParallel)};
    QStringList parts = app.arguments().mid(1);
    const bool all = parts.isEmpty();
    if (all)
        parts = {"local", "distant", "large", "served"};
    CrawlFigures localGleanor, localWget, distantGleanor, distantWget2, hinted, largeGleanor;

    if (parts.contains("local")) {
        std::printf("1. locally, 1,000 pages (e-mail harvest; wget mirrors the same site from the same server; best of %d)\n",
                kTries);
        CrawlSite local(1000);
        localGleanor = bestOf(kTries, [&] { return runGleanor(QStringLiteral(GLEANOR_RUN), local, dir, http); });
        printRow("gleanor-run --engine http --parallel 16", localGleanor);
        localWget = bestOf(kTries, [&] {
            return runMirror("wget", {"--recursive", "--level=inf", "--no-parent", "--quiet"}, local, dir);
        });
        printRow("wget --recursive", localWget);
        printRow("HTTP browser alone, next 16 pages hinted (no commands)", bestOf(kTries, [&] { return hintedWalk(local, kParallel); }));
    }

    if (parts.contains("distant")) {
        std::printf("\n2. every answer %d ms late, 1,000 pages (Scrapy, for reference, made 68-83 pages/s on such a "
                    "site)\n",
                    kLatencyMs);
        CrawlSite distant(1000, kLatencyMs);
        distantGleanor = runGleanor(QStringLiteral(GLEANOR_RUN), distant, dir, http);
        printRow("gleanor-run --engine http --parallel 16", distantGleanor);
        distantWget2 = runMirror("wget2",
                                 {"--recursive", "--level=inf", "--no-parent", "--quiet", "--max-threads=16", "--no-robots"},
                                 distant, dir);
        printRow("wget2 --recursive --max-threads=16", distantWget2);
        printRow("HTTP browser alone, next 16 pages hinted (no commands)", hintedWalk(distant, kParallel));
        hinted = hintedWalk(distant, kWideParallel);
        printRow("HTTP browser alone, next 32 pages hinted (no commands)", hinted);
    }
    if (parts.contains("large")) {
        std::printf("\n3. 1,000 against 10,000 pages, locally\n");
        CrawlSite large(10000);
        largeGleanor = runGleanor(QStringLiteral(GLEANOR_RUN), large, dir, http);
        printRow("gleanor-run --engine http, 10,000 pages", largeGleanor);
    }
    std::fflush(stdout);
    const bool served = runServedParts(QStringLiteral(GLEANOR_RUN), dir, parts);
    if (!all)
        return served ? 0 : 1;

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
    return localGleanor.ok && distantGleanor.ok && largeGleanor.ok && served ? 0 : 1;
}
