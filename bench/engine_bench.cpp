/*
 * Times the crawl engine without a network or a browser window: removing duplicates from a large
 * visited list, looking addresses up in one, and whole follow-all crawls over pages registered in
 * a fixture. Input is built from plain counters, so each run gets the same addresses. Work that is
 * not to be measured is put between PauseTiming and ResumeTiming.
 */
#include "EngineFixture.h"
#include "LineOps.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

QStringList urls(int n, int distinct)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << QString("http://example.org/section/%1/page-%2.html").arg(i % 97).arg(i % distinct);
    return out;
}

// The tidy of a 100,000-line visited buffer, half of it repeats.
void BM_TidyVisited(benchmark::State &state)
{
    const QStringList lines = urls(int(state.range(0)), int(state.range(0)) / 2);
    for (auto _ : state) {
        // The tidy changes the box, so each pass needs a fresh one, filled while the clock stands
        // still.
        state.PauseTiming();
        IndexedBox box(0, lines);
        state.ResumeTiming();
        box.beginUpdate();
        RemoveDuplicateLines(box);
        box.endUpdate();
        benchmark::DoNotOptimize(box.count());
    }
}
BENCHMARK(BM_TidyVisited)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_IsVisited(benchmark::State &state)
{
    // One fixture serves all passes, filled before the loop, so only the lookups are timed.
    EngineFixture f;
    f.visited.setLines(urls(int(state.range(0)), int(state.range(0))));
    const QString miss = "http://example.org/SECTION/1/page-not-there.html";
    const QString hit = "HTTP://EXAMPLE.ORG/section/5/page-99999.html";
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.engine.IsVisited(miss));
        benchmark::DoNotOptimize(f.engine.IsVisited(hit));
    }
}
BENCHMARK(BM_IsVisited)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A follow-all crawl of a fake site: one start page linking to `pages` pages, each with a mail
// link and two links back into the site. The time per page is the engine's own overhead.
void BM_FollowAllCrawl(benchmark::State &state)
{
    const int pages = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A crawl fills the boxes, so every pass starts from a new fixture with its pages
        // registered again.
        EngineFixture f;
        QStringList all;
        for (int i = 0; i < pages; ++i)
            all << QString("http://site.example/p%1.html").arg(i);
        f.page("http://site.example/", all);
        for (int i = 0; i < pages; ++i)
            f.page(all[i], {QString("mailto:a%1@site.example?s=x").arg(i), all[(i + 1) % pages], all[(i * 7) % pages]});
        f.setScript({"SurfToFollowUrlOnly \"http://site.example/\"", "ExtractLinksToFollow",
                     "FollowAllLinksInFollow \"1\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"});
        state.ResumeTiming();
        f.engine.Start();
        benchmark::DoNotOptimize(f.result.count());
        state.PauseTiming();
        // Each page has one address of its own and the start page none, so a full crawl harvests
        // exactly `pages` lines; a page missed or harvested twice changes the count.
        if (f.result.count() != pages)
            state.SkipWithError("wrong harvest");
        state.ResumeTiming();
    }
    // The library multiplies the value by the passes and divides by the time: 1,000 pages in
    // passes of 0.5 s show as 2,000 per second.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FollowAllCrawl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Created before the benchmarks run and alive until they are done, which is why main is
    // written out here.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
