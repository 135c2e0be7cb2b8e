// What resolving a page's link costs: the URL unit (parse against the base and write the address)
// beside QUrl's resolution, which the HTTP engine used before, on the link forms real pages carry.
#include "LinkPages.h"
#include "WebUrl.h"

#include <QUrl>
#include <benchmark/benchmark.h>

namespace {

const char kBase[] = "http://www.example.test/docs/guide/page.html?lang=en#top";

std::vector<QByteArray> Hrefs()
{
    std::vector<QByteArray> hrefs;
    for (const QString &href : linkForms())
        hrefs.push_back(href.toUtf8());
    return hrefs;
}

void UrlUnit(benchmark::State &state)
{
    const std::vector<QByteArray> hrefs = Hrefs();
    const std::optional<WebUrl> base = WebUrl::parse(std::string_view(kBase));
    WebUrl url;
    for (auto _ : state) {
        for (const QByteArray &href : hrefs) {
            if (url.assign(std::string_view(href.constData(), size_t(href.size())), &*base))
                benchmark::DoNotOptimize(QString::fromStdString(url.href()));
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(hrefs.size()));
}
BENCHMARK(UrlUnit);

void QUrlResolved(benchmark::State &state)
{
    const std::vector<QByteArray> hrefs = Hrefs();
    const QUrl base(QString::fromLatin1(kBase));
    for (auto _ : state) {
        for (const QByteArray &href : hrefs) {
            const QUrl url = base.resolved(QUrl(QString::fromUtf8(href)));
            if (url.isValid())
                benchmark::DoNotOptimize(url.toString(QUrl::FullyEncoded));
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(hrefs.size()));
}
BENCHMARK(QUrlResolved);

} // namespace

BENCHMARK_MAIN();
