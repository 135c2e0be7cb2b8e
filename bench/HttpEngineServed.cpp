/*
 * Times gleanor-run against wget and wget2 on static sites served by nginx, then prints the
 * figures and the goals worked out from them. runServedParts picks the parts to run, and each part
 * builds ServedSite objects that hold a site's folder, its server and its two crawl scripts. For
 * the served part, lambdas over those sites go to alternate, which returns one median per
 * contender in the order given, and the goals read that list by index. The million part makes two
 * single runs instead. All runs share the output folders under one work folder, so they must go
 * one after another.
 */
#include "HttpEngineServed.h"

#include "CrawlFigures.h"
#include "NginxServer.h"
#include "StaticSite.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

namespace {

// An odd count, so the median has a middle run; the 100,000-page comparison passes 2 instead.
constexpr int kRounds = 3;

// The name is the label of the printed row. The lambdas given as run capture their ServedSite by
// reference, so the site must outlive the call to alternate.
struct Contender {
    const char *name;
    std::function<CrawlFigures()> run;
};

// The e-mail harvest over the whole site (passes end once one visits nothing), or the same walk
// searching each page's source.
QString writeScript(const QString &dir, const QString &name, const QString &start, bool sourceSearch)
{
    const QString path = QDir(dir).filePath(name + QStringLiteral(".scrx"));
    QFile file(path);
    // The harvest block is used twice, once for the start page and once inside the follow-all
    // block. The source search stands only inside the follow-all block, and its first placeholder
    // is filled with nothing.
    const QString block = sourceSearch ? QStringLiteral("SearchTextInSourceToResult \"info-7\"\n")
                                       : QStringLiteral("ExtractEMailsToResult\n");
    // All three values go into one arg call, which replaces them in a single pass, so a percent
    // sign in the address is not taken for a placeholder.
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("SurfToFollowUrlOnly \"%1\"\n%2ExtractLinksToFollow\nFollowAllLinksInFollow \"40\"\n"
                                  "%3FollowAllLinksInFollowEnd\n")
                       .arg(start, sourceSearch ? QString() : block, block)
                       .toUtf8());
    return path;
}

// One generated site with its running server. Members are built in the order they are declared, so
// m_root must stay above m_server, which is constructed from it. The scripts are written in the
// constructor's body because start() needs the server's address.
class ServedSite {
public:
    ServedSite(const QString &program, const QString &dir, int pages)
        : m_program(program), m_dir(dir), m_pages(pages), m_root(StaticSite::ensure(pages)), m_server(m_root)
    {
        m_harvest = writeScript(dir, QStringLiteral("harvest-%1").arg(pages), start(), false);
        m_search = writeScript(dir, QStringLiteral("search-%1").arg(pages), start(), true);
    }
    // An empty root means the site could not be made; error() checks that cause first, then asks
    // the server.
    bool ok() const { return !m_root.isEmpty() && m_server.ok(); }
    QString error() const { return m_root.isEmpty() ? QStringLiteral("the site could not be written") : m_server.error(); }
    QString start() const { return m_server.url(QStringLiteral("/index.html")); }

    CrawlFigures gleanor(const QStringList &options, bool sourceSearch = false, bool job = false)
    {
        QStringList all = QStringList{"--engine", "http"} + options;
        const QString jobDir = QDir(m_dir).filePath(QStringLiteral("job"));
        // The job folder is removed before every run, with or without --job, so no round picks up
        // what an earlier one left. This happens outside measured and adds nothing to the server's
        // CPU figure.
        QDir(jobDir).removeRecursively();
        if (job)
            all += {"--job", jobDir};
        return measured([&] {
            return runGleanorScript(m_program, sourceSearch ? m_search : m_harvest, QDir(m_dir).filePath("out"), all);
        });
    }
    CrawlFigures wget()
    {
        return measured([&] {
            return runMirrorFrom("wget", {"--recursive", "--level=inf", "--no-parent", "--quiet"}, start(),
                                 QDir(m_dir).filePath("wget"));
        });
    }
    CrawlFigures wget2()
    {
        return measured([&] {
            return runMirrorFrom("wget2", {"--recursive", "--level=inf", "--no-parent", "--quiet", "--max-threads=16",
                                           "--no-robots"},
                                 start(), QDir(m_dir).filePath("wget2"));
        });
    }

private:
    // The server's CPU time is a running total, so a run's share is the difference of two
    // readings: 12.0 s before and 15.5 s after give 3.5 s. The run must have ended before the
    // second reading, and nothing else may use this server meanwhile.
    CrawlFigures measured(const std::function<CrawlFigures()> &run)
    {
        const double before = m_server.cpuSeconds();
        CrawlFigures f = run();
        f.serverCpuSeconds = m_server.cpuSeconds() - before;
        return f;
    }

    QString m_program, m_dir;
    int m_pages;
    QString m_root;
    NginxServer m_server;
    QString m_harvest, m_search;
};

// Each contender once a round, in turn, so a disturbance of the shared machine falls on all.
QList<CrawlFigures> alternate(const QList<Contender> &contenders, int rounds = kRounds)
{
    // runs[c] gathers the results of contender c over the rounds. With two contenders and three
    // rounds the order of execution is A B A B A B.
    QList<QList<CrawlFigures>> runs(contenders.size());
    for (int round = 0; round < rounds; ++round)
        for (qsizetype c = 0; c < contenders.size(); ++c)
            runs[c].append(contenders[c].run());
    QList<CrawlFigures> medians;
    for (qsizetype c = 0; c < contenders.size(); ++c) {
        medians.append(medianRun(runs[c]));
        printRow(contenders[c].name, medians.last());
    }
    return medians;
}

// How many times as fast a is as b: 300 against 200 pages/s gives 1.5. A rate of zero for b gives
// 0, so the goal counts as missed instead of dividing by zero.
double ratio(const CrawlFigures &a, const CrawlFigures &b)
{
    return b.rate() > 0 ? a.rate() / b.rate() : 0;
}

// A run that visited no page counts as failed even if it ended well. An empty list passes, which
// is why servedRuns also checks the size of d.
bool allOk(const QList<CrawlFigures> &figures)
{
    return std::all_of(figures.begin(), figures.end(), [](const CrawlFigures &f) { return f.ok && f.pages > 0; });
}

// The result tells whether the runs went through, not whether the goals were met; those are only
// printed.
bool servedRuns(const QString &program, const QString &dir)
{
    const QStringList p16 = {"--parallel", "16"}, p4 = {"--parallel", "4"};
    std::printf("\n4. served by nginx (median of %d rounds; pages written once into the cache folder)\n", kRounds);
    ServedSite small(program, dir, 5000), mid(program, dir, 10000);
    if (!small.ok() || !mid.ok()) {
        std::printf("  not run: %s\n", qPrintable(small.ok() ? mid.error() : small.error()));
        return false;
    }
    std::printf("  5,000 pages, the e-mail harvest:\n");
    const QList<CrawlFigures> a = alternate({{"gleanor-run --engine http (default --parallel)", [&] { return small.gleanor({}); }},
                                             {"wget --recursive", [&] { return small.wget(); }}});
    std::printf("  10,000 pages, the e-mail harvest:\n");
    const QList<CrawlFigures> b = alternate({{"gleanor-run --engine http --parallel 16", [&] { return mid.gleanor(p16); }},
                                             {"gleanor-run --engine http --parallel 4", [&] { return mid.gleanor(p4); }},
                                             {"gleanor-run --engine http --parallel 16 --job", [&] { return mid.gleanor(p16, false, true); }},
                                             {"wget2 --recursive --max-threads=16", [&] { return mid.wget2(); }},
                                             {"wget --recursive", [&] { return mid.wget(); }}});
    std::printf("  10,000 pages, a search of every page's source:\n");
    const QList<CrawlFigures> c = alternate({{"gleanor-run --engine http --parallel 16", [&] { return mid.gleanor(p16, true); }},
                                             {"gleanor-run --engine http --parallel 4", [&] { return mid.gleanor(p4, true); }}});
    std::printf("  100,000 pages, the e-mail harvest:\n");
    // If this site cannot be set up, d stays empty: its goal line is left out and the function
    // returns false, but the other goals are still printed.
    ServedSite large(program, dir, 100000);
    const QList<CrawlFigures> d = large.ok()
        ? alternate({{"gleanor-run --engine http --parallel 16", [&] { return large.gleanor(p16); }},
                     {"wget2 --recursive --max-threads=16", [&] { return large.wget2(); }}}, 2)
        : QList<CrawlFigures>{};

    // The indexes follow the contender lists above: b[0] is --parallel 16, b[1] --parallel 4, b[2]
    // --job, b[3] wget2 and b[4] wget, which has no goal here. Reordering a list without changing
    // these lines would compare the wrong runs.
    std::printf("\ngoals (served by nginx):\n");
    std::printf("  5,000 pages, default --parallel >= 1.5x wget -r: %.2fx, %s\n", ratio(a[0], a[1]), verdict(ratio(a[0], a[1]) >= 1.5));
    std::printf("  10,000 pages, --parallel 16 >= 1x wget2 (16 threads): %.2fx, %s\n", ratio(b[0], b[3]), verdict(ratio(b[0], b[3]) >= 1));
    if (d.size() == 2)
        std::printf("  100,000 pages, --parallel 16 >= 1x wget2 (16 threads): %.2fx, %s\n", ratio(d[0], d[1]), verdict(ratio(d[0], d[1]) >= 1));
    std::printf("  --parallel 16 never slower than --parallel 4: harvest %.2fx (%s), source search %.2fx (%s)\n",
                ratio(b[0], b[1]), verdict(ratio(b[0], b[1]) >= 1), ratio(c[0], c[1]), verdict(ratio(c[0], c[1]) >= 1));
    std::printf("  --job >= 0.9x the plain run: %.2fx, %s\n", ratio(b[2], b[0]), verdict(ratio(b[2], b[0]) >= 0.9));
    return allOk(a) && allOk(b) && allOk(c) && d.size() == 2 && allOk(d);
}

bool millionRun(const QString &program, const QString &dir)
{
    std::printf("\n5. a million pages served by nginx, --parallel 16\n");
    ServedSite base(program, dir, 10000), million(program, dir, 1000000);
    if (!base.ok() || !million.ok()) {
        std::printf("  not run: %s\n", qPrintable(base.ok() ? million.error() : base.error()));
        return false;
    }
    // The history box gets every address twice (its load and its visit): 74 million characters,
    // past a box's usual limit of 64 Mi.
    std::printf("  (GLEANOR_BOX_CAPACITY=0: no limit to a box's size)\n");
    // Set before both runs, so the small one is a baseline under the same setting. It stays set
    // for the rest of the process, and runServedParts runs this part last.
    qputenv("GLEANOR_BOX_CAPACITY", "0");
    const QStringList p16 = {"--parallel", "16"};
    const CrawlFigures small = base.gleanor(p16);
    printRow("gleanor-run --engine http --parallel 16, 10,000 pages", small);
    const CrawlFigures f = million.gleanor(p16);
    printRow("gleanor-run --engine http --parallel 16, 1,000,000 pages", f);
    // Megabytes times 1024 over pages gives KB a page: 800 MB for 1,000,000 pages is 0.82. The
    // growth figure takes out the fixed cost: with 60 MB at 10,000 pages, 740 MB over 990,000
    // pages is 0.77. Its condition keeps the divisor above zero.
    const double perPage = f.pages > 0 ? f.peakRssMb * 1024.0 / f.pages : 0;
    const double growth = f.pages > small.pages ? (f.peakRssMb - small.peakRssMb) * 1024.0 / (f.pages - small.pages) : 0;
    std::printf("\ngoal: 1,000,000 pages within 1 KB of memory per page: peak %.0f MB, %.2f KB a page (%.2f KB a page "
                "beyond the 10,000-page run's %.0f MB), %s; the run took %.0f s\n",
                f.peakRssMb, perPage, growth, small.peakRssMb, verdict(perPage <= 1.0), f.seconds);
    // Success needs exactly a million pages visited; a missed memory goal does not change it.
    return f.ok && f.pages == 1000000;
}

} // namespace

bool runServedParts(const QString &program, const QString &dir, const QStringList &parts)
{
    // Each call stands to the left of &&, so a failed first part does not keep the second from
    // running. With neither part asked for, the result is true.
    bool ok = true;
    if (parts.contains("served"))
        ok = servedRuns(program, dir) && ok;
    if (parts.contains("million"))
        ok = millionRun(program, dir) && ok;
    return ok;
}
