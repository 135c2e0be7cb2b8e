#pragma once

#include "CrawlSite.h"

#include <QString>
#include <QStringList>

// One crawl of a generated site, as the crawl benchmarks report it.
struct CrawlFigures {
    bool ok = false;
    int pages = 0;
    double seconds = 0;
    double peakMb = 0;      // the process tree's resident peak (each process's own peak, summed)
    double peakRssMb = 0;   // the largest resident total of the tree at one moment
    double peakPssMb = 0;   // the process tree's proportional peak: shared pages counted once
    double cpuSeconds = 0;
    double serverCpuSeconds = 0;  // of the server meanwhile, where it is measured
    QString out;            // gleanor-run's --out folder
    double rate() const { return seconds > 0 ? pages / seconds : 0; }
    double msPerPage() const { return pages > 0 ? seconds * 1000.0 / pages : 0; }
};

// The e-mail wizard's job over the whole site: the start page, its links into the follow box,
// and as many passes below them as the site has levels.
QString writeHarvestScript(const QString &dir, const CrawlSite &site);

// gleanor-run with options on that job; name tells its --out folder (in dir) from other runs'.
CrawlFigures runGleanor(const QString &program, const CrawlSite &site, const QString &dir,
                        const QStringList &options, const QString &name = QString());
// gleanor-run with options on a script, its boxes written into out; pages: the addresses on
// 127.0.0.1 it visited. GLEANOR_BENCH_WRAP, when set, is a command the run is started under
// (a profiler: "perf record --call-graph dwarf -o gleanor.perf").
CrawlFigures runGleanorScript(const QString &program, const QString &script, const QString &out,
                              const QStringList &options);

// A mirroring crawler (wget, wget2) over the same site.
CrawlFigures runMirror(const QString &program, const QStringList &options, const CrawlSite &site, const QString &dir);
// The same from the address start, its copy written under dir.
CrawlFigures runMirrorFrom(const QString &program, const QStringList &options, const QString &start, const QString &dir);

// The median run of some (by time; its CPU time the median of theirs too), ok when all were.
CrawlFigures medianRun(const QList<CrawlFigures> &runs);

// A 16-connection Scrapy crawler doing the same job (ScrapyHarvest.py); not ok, with a word
// why, when Scrapy is not installed.
CrawlFigures runScrapy(const QString &spider, const CrawlSite &site);

// Qt WebEngine itself loading and reading every page of the site, k pages at once (the
// webengine_ceiling program): the most a crawl with that browser can do here.
CrawlFigures runWebEngineCeiling(const QString &program, const CrawlSite &site, const QString &dir, int k);

// The fastest of a few runs: the machine is shared, the least disturbed run tells most.
template <typename Run>
CrawlFigures bestOf(int tries, Run run)
{
    CrawlFigures best = run();
    for (int i = 1; i < tries; ++i) {
        CrawlFigures next = run();
        if (next.ok && (!best.ok || next.seconds < best.seconds))
            best = next;
    }
    return best;
}

void printRow(const char *what, const CrawlFigures &f);
const char *verdict(bool met);
