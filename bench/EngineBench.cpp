#include "EngineFixture.h"
#include "LineOps.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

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
        if (f.result.count() != pages)
            state.SkipWithError("wrong harvest");
        state.ResumeTiming();
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FollowAllCrawl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);


// A site generated as it is visited: page k of n links to 200 pages of the site spread over it
// (so a few link levels reach every page), to 100 pages of other hosts that the only-in box
// refuses (a third of the links), and has one mail link.
class GeneratedSite : public FakeBrowser {
public:
    explicit GeneratedSite(int pages) : m_pages(pages) {}
    static inline const QString kPrefix = QStringLiteral("http://site.example/p");
    static QString page(int k) { return kPrefix + QString::number(k) + QStringLiteral(".html"); }

    QStringList links() override
    {
        const QString location = LocationURL();
        const int k = location.mid(kPrefix.size()).chopped(5).toInt();  // "...p<k>.html"
        QStringList out;
        out.reserve(301);
        for (int i = 0; i < 200; ++i)
            out << page(int((qint64(k) * 7 + qint64(i) * 131 + 1) % m_pages));
        for (int i = 0; i < 100; ++i)
            out << QString("http://elsewhere%1.example/share?u=%2").arg(i % 20).arg((k + i) % 500);
        out << QString("mailto:p%1@site.example").arg(k);
        return out;
    }

private:
    int m_pages;
};

// The filtered crawl of a whole site at a depth that reaches every page: with refused links
// skipped and the deep-link buffer compact, time per page and memory stay flat as it grows.
void BM_FilteredCrawl(benchmark::State &state)
{
    const int pages = int(state.range(0));
    double heapMb = 0;
    qint64 deepLinks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto site = std::make_unique<GeneratedSite>(pages);
        MemoryBox script, follow, result, exclude, only, history;
        IndexedBox visited(0);
        InternedBox deep;
        MemoryBox search(0), sourceView;
        MemoryAddressBox address;
        Engine engine(EngineBoxes{script, follow, result, exclude, only, history, visited, deep, search, sourceView},
                      address, *site);
        follow.setLines({GeneratedSite::page(0)});
        only.setLines({"http://site.example/"});
        script.setLines({"FollowAllLinksInFollow \"50\"", "ExtractEMailsToResult", "FollowAllLinksInFollowEnd"});
        const size_t heapBefore = mallinfo2().uordblks;
        state.ResumeTiming();
        engine.Start();
        state.PauseTiming();
        heapMb = double(mallinfo2().uordblks - heapBefore) / (1024.0 * 1024.0);
        deepLinks = deep.count();
        state.ResumeTiming();
        if (result.count() != pages || visited.count() < pages)
            state.SkipWithError("the crawl missed pages");
    }
    state.counters["us_per_page"] = benchmark::Counter(double(pages) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["engine_heap_MB"] = heapMb;
    state.counters["deep_links"] = double(deepLinks);
}
BENCHMARK(BM_FilteredCrawl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
