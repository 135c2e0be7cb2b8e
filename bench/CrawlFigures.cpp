/*
 * Runs the crawlers under comparison and turns each run into one row of figures. A runner prepares
 * its input or output folder, starts the program through timeProcess, converts the result with
 * figuresOf and then counts the pages in its own way: from the visited list, from the saved files
 * or from the first word the program prints. The count has to wait until the process has ended,
 * and folders are emptied beforehand so that an earlier run's files are not counted.
 * serverCpuSeconds is not set by the runners; medianRun and printRow take it as they find it.
 */
#include "CrawlFigures.h"

#include "CrawlRun.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <cmath>
#include <cstdio>

QString writeHarvestScript(const QString &dir, const CrawlSite &site)
{
    // The number of decimal digits the page numbers need sets the depth, as each page has up to
    // ten children: 1,000 pages give 3 and a depth argument of 1, 10,000 give 4 and 2. From 100
    // pages down the argument stays at 0.
    const int levels = int(std::ceil(std::log10(double(site.pages()))));
    const QString path = QDir(dir).filePath(QStringLiteral("harvest-%1.scrx").arg(site.pages()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("SurfToFollowUrlOnly \"%1\"\nExtractEMailsToResult\nExtractLinksToFollow\n"
                                  "FollowAllLinksInFollow \"%2\"\nExtractEMailsToResult\nFollowAllLinksInFollowEnd\n")
                       .arg(site.indexUrl())
                       .arg(std::max(0, levels - 2))
                       .toUtf8());
    // The file is flushed and closed by its destructor on return, so the program started next
    // reads the whole script.
    return path;
}

namespace {

// Copies what applies to any crawler and converts the sampler's kB to MB (204,800 kB become 200
// MB). pages and out stay at their defaults for the caller to fill in.
CrawlFigures figuresOf(const Measured &m)
{
    CrawlFigures f;
    f.ok = m.ok;
    f.seconds = m.seconds;
    f.cpuSeconds = m.cpuSeconds;
    if (!m.memory)
        return f;  // the program did not start (Scrapy's Python missing, say): nothing was sampled
    f.peakMb = m.memory->sumOfProcessPeaksKb() / 1024.0;
    f.peakPssMb = m.memory->peakPssKb() / 1024.0;
    f.peakRssMb = m.memory->peakRssSumKb() / 1024.0;
    return f;
}

} // namespace

CrawlFigures runGleanor(const QString &program, const CrawlSite &site, const QString &dir,
                        const QStringList &options, const QString &name)
{
    // The name is appended directly to the page count, so "-a" on 1,000 pages gives out-1000-a.
    // Two runs with the same size and name share the folder, and the later one replaces the
    // earlier.
    const QString out = QDir(dir).filePath(QStringLiteral("out-%1%2").arg(site.pages()).arg(name));
    return runGleanorScript(program, writeHarvestScript(dir, site), out, options);
}

CrawlFigures runGleanorScript(const QString &program, const QString &script, const QString &out,
                              const QStringList &options)
{
    // A visited.txt left by an earlier run would otherwise be counted if this one wrote none.
    QDir(out).removeRecursively();
    QProcessEnvironment env = runnerEnvironment();
    env.insert("GLEANOR_TIMING", "1");
    // The wrapper is split at blanks without regard to quotes, so none of its arguments can
    // contain one. Unset, it gives an empty list and the program itself comes first.
    QStringList command = qEnvironmentVariable("GLEANOR_BENCH_WRAP").split(u' ', Qt::SkipEmptyParts);
    command << program << options << QStringList{"--quiet", "--out", out, script};
    // The list is passed by reference, so timeProcess sees it without its first entry whichever
    // argument is evaluated first. Under a wrapper, the wrapper is the process measured and the
    // program one of its descendants.
    const Measured m = timeProcess(command.takeFirst(), command, env, true);
    CrawlFigures f = figuresOf(m);
    f.out = out;
    f.pages = int(fileLines(QDir(out).filePath("visited.txt")).filter("127.0.0.1").size());
    if (!m.ok)
        std::printf("  gleanor-run FAILED: %s\n", m.detail.toLocal8Bit().constData());
    // The timing lines come from the run's stderr and are shown for failed runs too.
    for (const QString &line : m.detail.split(u'\n'))
        if (line.startsWith(QLatin1String("timing:")))
            std::printf("      %s\n", line.toLocal8Bit().constData());
    return f;
}

CrawlFigures runMirror(const QString &program, const QStringList &options, const CrawlSite &site, const QString &dir)
{
    // The folder is named after program and size, such as wget1000, which keeps the crawlers'
    // copies apart. It takes program to be a bare name: filePath returns an absolute path
    // unchanged, without dir.
    return runMirrorFrom(program, options, site.indexUrl(), QDir(dir).filePath(program + QString::number(site.pages())));
}

CrawlFigures runMirrorFrom(const QString &program, const QStringList &options, const QString &start, const QString &dir)
{
    // dir is deleted with all its contents before and after the run, so it must be a folder used
    // for nothing else.
    QDir(dir).removeRecursively();
    const Measured m = timeProcess(program, options + QStringList{"--directory-prefix", dir, start},
                                   QProcessEnvironment::systemEnvironment(), true);
    CrawlFigures f = figuresOf(m);
    // Must come before the copy is removed below.
    f.pages = savedPages(dir);
    QDir(dir).removeRecursively();
    // A mirroring crawler can exit with an error after saving most of a site, as wget does when
    // one address answers with an error. The message is therefore kept for runs that saved
    // nothing, while ok still reports the exit status.
    if (!m.ok && f.pages == 0)
        std::printf("  %s FAILED: %s\n", program.toLocal8Bit().constData(), m.detail.toLocal8Bit().constData());
    return f;
}

CrawlFigures medianRun(const QList<CrawlFigures> &runs)
{
    if (runs.isEmpty())
        return {};
    QList<CrawlFigures> sorted = runs;
    std::sort(sorted.begin(), sorted.end(), [](const CrawlFigures &a, const CrawlFigures &b) { return a.seconds < b.seconds; });
    // This is a real run, not an average, so its pages, peaks and out belong together. With an
    // even number of runs it is the slower of the middle two: of four runs, index 2.
    CrawlFigures m = sorted[sorted.size() / 2];
    QList<double> cpu, server;
    for (const CrawlFigures &r : runs) {
        cpu.append(r.cpuSeconds);
        server.append(r.serverCpuSeconds);
        // One failed run marks the whole result as failed, even when the run chosen succeeded.
        m.ok = m.ok && r.ok;
    }
    m.cpuSeconds = median(cpu);
    m.serverCpuSeconds = median(server);
    return m;
}

CrawlFigures runScrapy(const QString &spider, const CrawlSite &site)
{
    // Debian's Python, where python3-scrapy is installed, whatever python3 comes first on PATH.
    const Measured m = timeProcess(QStringLiteral("/usr/bin/python3"), {spider, site.indexUrl()},
                                   QProcessEnvironment::systemEnvironment(), true);
    CrawlFigures f = figuresOf(m);
    // Trimmed because a trailing newline would make the last line, the one printed on failure,
    // empty. A Python traceback names the error on that line.
    const QString reply = m.detail.trimmed();
    // The spider's output starts with its page count, ended by a blank; text that is not a number
    // gives 0.
    f.pages = m.ok ? m.output.section(u' ', 0, 0).toInt() : 0;
    if (!m.ok)
        std::printf("  Scrapy did not run: %s\n", (reply.isEmpty() ? QStringLiteral("no answer") : reply.section(u'\n', -1))
                                                        .toLocal8Bit().constData());
    return f;
}

CrawlFigures runWebEngineCeiling(const QString &program, const CrawlSite &site, const QString &dir, int k)
{
    const QString list = QDir(dir).filePath(QStringLiteral("addresses-%1.txt").arg(site.pages()));
    QFile file(list);
    if (file.open(QIODevice::WriteOnly))
        for (int n = 0; n < site.pages(); ++n)
            file.write((site.pageUrl(n) + u'\n').toUtf8());
    // Closed before the program starts, so that no address is still in this process's buffer when
    // the list is read.
    file.close();
    const Measured m = timeProcess(program, {list, QString::number(k)}, runnerEnvironment(), true);
    CrawlFigures f = figuresOf(m);
    // Read even when the run failed, so pages reported before a failure still show in the row.
    f.pages = m.output.section(u' ', 0, 0).toInt();
    if (!m.ok)
        std::printf("  %s FAILED: %s\n", program.toLocal8Bit().constData(), m.detail.toLocal8Bit().constData());
    return f;
}

void printRow(const char *what, const CrawlFigures &f)
{
    // CPU and memory are those of a separate process; a browser driven in the benchmark's own
    // process has none of its own.
    const QString cpu = f.cpuSeconds > 0 ? QString::asprintf("%5.2f ms/page", f.cpuSeconds * 1000 / f.pages)
                                         : QStringLiteral("    -        ");
    // peakMb only tells whether memory was sampled; the two figures printed are the peaks of the
    // whole tree at one moment.
    const QString peak = f.peakMb > 0 ? QString::asprintf("RSS %5.1f MB, PSS %5.1f MB", f.peakRssMb, f.peakPssMb)
                                      : QStringLiteral("   -    ");
    // Zero means the server was not measured, and the part is left out. Otherwise 0.25 s over
    // 1,000 pages prints as 0.250 ms/page.
    const QString server = f.serverCpuSeconds > 0
                               ? QString::asprintf(", server CPU %.3f ms/page", f.serverCpuSeconds * 1000 / f.pages)
                               : QString();
    std::printf("  %-56s %6d pages %6.2f s %7.1f pages/s %5.2f ms/page, CPU %s, peak %s%s%s\n", what, f.pages,
                f.seconds, f.rate(), f.msPerPage(), cpu.toLatin1().constData(), peak.toLatin1().constData(),
                server.toLatin1().constData(), f.ok ? "" : "  (FAILED)");
    // Shows each row as soon as its run ends, also when stdout is a pipe or a file and so fully
    // buffered.
    std::fflush(stdout);
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}
