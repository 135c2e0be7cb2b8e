// Speed of the text tools on inputs far beyond what a user pastes by hand.

#include "ArticleStats.h"
#include "KeywordMixer.h"
#include "RandomSource.h"
#include "SentenceMixer.h"
#include "WordDensity.h"

#include <QSet>

#include <benchmark/benchmark.h>

namespace {

// Counted in UTF-16 code units, as QString::size() is, so the article takes about twice as many
// bytes.
constexpr qsizetype kArticleChars = 10 * 1000 * 1000;

// Made-up words of two to four syllables in mixed case, with commas, sentence marks and
// a line break every few sentences: many repeats, and tens of thousands of distinct words.
QString MakeWord(RandomSource &random)
{
    // The draw below picks an index under 16, so the table and that number have to change
    // together.
    static const char *const syllables[] = {"ka", "lo", "mi", "ne", "tur", "bas", "el", "quo",
                                            "ri", "sa", "ven", "dor", "ix", "pa", "ul", "ge"};
    QString word;
    const int parts = 2 + int(random.below(3));
    for (int i = 0; i < parts; ++i)
        word += QLatin1String(syllables[random.below(16)]);
    // At least two syllables are in the word by now, so word[0] exists.
    if (random.below(10) == 0)
        word[0] = word[0].toUpper();
    return word;
}

const QString &Article()
{
    // Built once, at the first call, and shared by the benchmarks; the fixed seed makes each run
    // measure the same text.
    static const QString article = [] {
        RandomSource random(1);
        QString text;
        // The size is tested before a word is added, so the text can pass the limit by one word
        // and its separator: at most 12 + 2 characters, well inside the spare 100.
        text.reserve(kArticleChars + 100);
        int wordsInSentence = 0;
        int sentences = 0;
        while (text.size() < kArticleChars) {
            text += MakeWord(random);
            // The limit is drawn afresh at each word: no sentence ends before its 6th word, and
            // the 17th ends it whatever is drawn, as 6 + 11 = 17.
            if (++wordsInSentence >= 6 + int(random.below(12))) {
                static const char marks[] = ".!?";
                // Draws 0 to 5 of 8 give a full stop; the other two choose evenly between the
                // marks at index 1 and 2.
                text += QLatin1Char(marks[random.below(8) < 6 ? 0 : 1 + random.below(2)]);
                wordsInSentence = 0;
                text += ++sentences % 5 == 0 ? QLatin1String("\r\n") : QLatin1String(" ");
            } else {
                text += random.below(12) == 0 ? QLatin1String(", ") : QLatin1String(" ");
            }
        }
        return text;
    }();
    return article;
}

// Distinct keywords, a quarter of them two words long, as a user's keyword list would be.
QStringList Keywords(int count)
{
    RandomSource random(2);
    QStringList keywords;
    QSet<QString> seen;
    while (keywords.size() < count) {
        QString keyword = MakeWord(random);
        if (random.below(4) == 0)
            keyword += QLatin1Char(' ') + MakeWord(random);
        // Compared in lower case, so "Kalo" after "kalo" is dropped and another word drawn; the
        // list still reaches the full count.
        if (!seen.contains(keyword.toLower())) {
            seen.insert(keyword.toLower());
            keywords.append(keyword);
        }
    }
    return keywords;
}

void BM_WordDensity10MB(benchmark::State &state)
{
    // Fetched ahead of the loop, so that building the text is not timed.
    const QString &article = Article();
    for (auto _ : state) {
        // A new object each time, so every pass counts from nothing.
        WordDensity density;
        density.update(article);
        benchmark::DoNotOptimize(density.rows().data());
        state.counters["rows"] = double(density.rows().size());
        state.counters["words"] = double(density.totalWords());
    }
    // Two bytes for each UTF-16 unit.
    state.SetBytesProcessed(state.iterations() * article.size() * 2);
}
BENCHMARK(BM_WordDensity10MB)->Unit(benchmark::kMillisecond);

void BM_WordDensitySortByCount10MB(benchmark::State &state)
{
    WordDensity density;
    density.update(Article());
    for (auto _ : state) {
        // The second sort undoes the first, so the next pass does not sort rows already ordered by
        // count. The time reported is that of both sorts.
        density.sortBy(WordDensity::Count);
        density.sortBy(WordDensity::Words);
    }
}
BENCHMARK(BM_WordDensitySortByCount10MB)->Unit(benchmark::kMillisecond);

void BM_ArticleStats10MB(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeArticleStats(Article()));
}
BENCHMARK(BM_ArticleStats10MB)->Unit(benchmark::kMillisecond);

void BM_MixSentences10MB(benchmark::State &state)
{
    RandomSource random(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(MixSentences(Article(), true, 1, false, random));
}
BENCHMARK(BM_MixSentences10MB)->Unit(benchmark::kMillisecond);

void BM_MixKeywords(benchmark::State &state)
{
    const QStringList keywords = Keywords(int(state.range(0)));
    const bool filter = state.range(1) != 0;
    for (auto _ : state) {
        const QStringList lines = MixKeywords(keywords, KeywordMixOptions{false, filter});
        state.counters["lines"] = double(lines.size());
    }
}
// Each Args pair is one run, read back as range(0) and range(1): the same 2000 keywords with the
// filter on, then off. The iteration count is fixed at two instead of being left to the library.
BENCHMARK(BM_MixKeywords)
    ->ArgNames({"keywords", "filter"})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
