// What --job costs a crawl: the crawl benchmark's job (the e-mail harvest of a generated 1,000-page
// site on 127.0.0.1) with and without a job folder, alternated, with each engine; the median wall
// and CPU time of each, and the job folder's size against the boxes it keeps.
// Usage: job_bench [PAGES] [ROUNDS] [ENGINES]   (default 1000 pages, 5 rounds, "http,chromium")

#include "CrawlFigures.h"
#include "CrawlRun.h"
#include "CrawlSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Adds up the files lying directly in the folder whose names match the pattern; subfolders are not
// entered, and a folder that does not exist gives 0.
qint64 folderBytes(const QString &dir, const QString &pattern)
{
    qint64 bytes = 0;
    QDirIterator it(dir, {pattern}, QDir::Files);
    while (it.hasNext())
        bytes += it.nextFileInfo().size();
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pages = args.size() > 1 ? args[1].toInt() : 1000;
    const int rounds = args.size() > 2 ? args[2].toInt() : 5;
    const QStringList engines = (args.size() > 3 ? args[3] : QStringLiteral("http,chromium")).split(u',');

    CrawlSite site(pages);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const QString script = writeHarvestScript(work.path(), site);
    std::printf("e-mail harvest of a generated %d-page site on 127.0.0.1, %d runs each, alternated\n", pages, rounds);

    for (const QString &engine : engines) {
        // Each engine has its own output and job folder, so one engine's job state never meets the
        // other's.
        const QString out = work.filePath("out-" + engine);
        const QString job = work.filePath("job-" + engine);
        QList<double> plainWall, plainCpu, jobWall, jobCpu;
        qint64 jobBytes = 0, boxBytes = 0;
        int visited = 0;
        for (int round = 0; round < rounds; ++round) {
            // Round 0 runs plain then with the job, round 1 with the job then plain. Every round
            // therefore adds one value to each of the four lists.
            for (int k = 0; k < 2; ++k) {
                // The order swapped every round: the machine is shared.
                const bool withJob = (round + k) % 2 == 1;
                // Nothing here deletes the job folder between rounds, so --restart goes along with
                // --job each time.
                QStringList runArgs = {"--quiet", "--engine", engine, "--out", out};
                if (withJob)
                    runArgs += QStringList{"--job", job, "--restart"};
                const Measured m = timeProcess(QStringLiteral(GLEANOR_RUN), runArgs + QStringList{script},
                                               runnerEnvironment());
                // One failed run ends the whole benchmark, so medians are only taken over complete
                // sets of runs.
                if (!m.ok) {
                    std::printf("%s: a run failed: %s\n", qPrintable(engine), qPrintable(m.detail));
                    return 1;
                }
                (withJob ? jobWall : plainWall).append(m.seconds);
                (withJob ? jobCpu : plainCpu).append(m.cpuSeconds);
                // Plain runs write to the same output folder, so the sizes are read straight after
                // a run with the job, while folder and boxes belong to the same crawl. Each such
                // run overwrites the values, and the last one is reported.
                if (withJob) {
                    jobBytes = folderBytes(job, QStringLiteral("*"));
                    boxBytes = folderBytes(out, QStringLiteral("*.txt"));
                    visited = int(fileLines(QDir(out).filePath("visited.txt")).size());
                }
            }
        }
        // The page count cancels out of the rate comparison, leaving plain wall time over job wall
        // time: 10.0 s against 10.5 s gives 0.952. For CPU, 8.0 s against 8.4 s prints as +5.0%.
        const double pw = median(plainWall), jw = median(jobWall), pc = median(plainCpu), jc = median(jobCpu);
        std::printf("--engine %s, %d pages visited:\n", qPrintable(engine), visited);
        std::printf("  without --job %.2f s wall (%.1f pages/s), %.2f s CPU\n", pw, visited / pw, pc);
        std::printf("  with --job    %.2f s wall (%.1f pages/s), %.2f s CPU\n", jw, visited / jw, jc);
        std::printf("  rate with --job: %.3f of the rate without (median wall ratio); CPU %+.1f%%\n", pw / jw,
                    (jc / pc - 1) * 100);
        // Without any box bytes the factor is printed as 0 instead of dividing by zero.
        std::printf("  job folder %lld bytes for boxes of %lld bytes (%.2f x)\n", jobBytes, boxBytes,
                    boxBytes ? double(jobBytes) / double(boxBytes) : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
