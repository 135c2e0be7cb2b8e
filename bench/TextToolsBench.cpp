// Speed of the text tools on inputs far beyond what a user pastes by hand.

#include "ArticleStats.h"
#include "KeywordMixer.h"
#include "RandomSource.h"
#include "SentenceMixer.h"
#include "WordDensity.h"
#include "SampleText.h"

#include <benchmark/benchmark.h>

namespace {

// Density of the whole article from scratch on each pass: words in, sorted rows out. The article
// is fetched ahead of the loop, so making the text stays out of the figure.
void BM_WordDensity10MB(benchmark::State &state)
{
    const QString &article = SampleArticle();
    for (auto _ : state) {
        // A new object per pass, so update() finds no rows of an earlier pass; building and
        // destroying it is part of the time.
        WordDensity density;
        density.update(article);
        benchmark::DoNotOptimize(density.rows().data());
        state.counters["rows"] = double(density.rows().size());
        state.counters["words"] = double(density.totalWords());
    }
    // QString holds UTF-16, two bytes a unit: an article of 10,000,000 units counts as 20,000,000
    // bytes per pass.
    state.SetBytesProcessed(state.iterations() * article.size() * 2);
}
BENCHMARK(BM_WordDensity10MB)->Unit(benchmark::kMillisecond);

void BM_WordDensitySortByCount10MB(benchmark::State &state)
{
    WordDensity density;
    density.update(SampleArticle());
    for (auto _ : state) {
        // Two sorts a pass, on different columns, so neither call asks again for the column sorted
        // just before; the figure is the cost of the pair.
        density.sortBy(WordDensity::Count);
        density.sortBy(WordDensity::Words);
    }
}
BENCHMARK(BM_WordDensitySortByCount10MB)->Unit(benchmark::kMillisecond);

void BM_ArticleStats10MB(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeArticleStats(SampleArticle()));
}
BENCHMARK(BM_ArticleStats10MB)->Unit(benchmark::kMillisecond);

void BM_MixSentences10MB(benchmark::State &state)
{
    RandomSource random(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(MixSentences(SampleArticle(), true, 1, false, random));
}
BENCHMARK(BM_MixSentences10MB)->Unit(benchmark::kMillisecond);

void BM_MixKeywords(benchmark::State &state)
{
    const QStringList keywords = SampleKeywords(int(state.range(0)));
    // The second argument is a flag: {2000, 1} mixes 2,000 keywords with the filter on, {2000, 0}
    // the same keywords with it off.
    const bool filter = state.range(1) != 0;
    for (auto _ : state) {
        const QStringList lines = MixKeywords(keywords, KeywordMixOptions{false, filter});
        state.counters["lines"] = double(lines.size());
    }
}
BENCHMARK(BM_MixKeywords)
    ->ArgNames({"keywords", "filter"})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
