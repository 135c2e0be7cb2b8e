/*
 * Runs one crawler process to its end and gathers its time, CPU, memory and output, with small
 * helpers for reading what a crawl left behind. timeProcess attaches a TreeMemorySampler once the
 * process has started and stops it when the process has ended, so the figures in the returned
 * Measured no longer change.
 */
#include "CrawlRun.h"

#include <algorithm>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Covers children that have ended and been waited for, over this process's whole life, so a single
// run is the difference between two calls.
double childrenCpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

} // namespace

Measured timeProcess(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                     bool sampleMemory, double limitSeconds)
{
    const double cpuBefore = childrenCpuSeconds();
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    Measured m;
    // The early return leaves memory null and ok false; callers must check memory before using it.
    if (!process.waitForStarted(60000)) {
        m.detail = process.errorString();
        return m;
    }
    m.memory = std::make_unique<TreeMemorySampler>(pid_t(process.processId()), sampleMemory);
    // The limit counts from the moment the process has started; 1.5 becomes 1,500 ms.
    if (limitSeconds > 0 && !process.waitForFinished(int(limitSeconds * 1000))) {
        process.terminate();
        m.stopped = true;
    }
    // Waits without limit, also after SIGTERM, so that the program can finish writing its results.
    process.waitForFinished(-1);
    // Read before the sampler is stopped, as that can take another 100 ms.
    m.seconds = double(clock.nsecsElapsed()) * 1e-9;
    m.memory->stop();
    // The children's times cover the last moments the samples miss; the samples cover the
    // descendants reaped by another (renderers).
    m.cpuSeconds = std::max(childrenCpuSeconds() - cpuBefore, m.memory->cpuSeconds());
    // The exit code means nothing after a crash, so both are tested. A process killed by SIGTERM
    // counts as crashed.
    m.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    m.detail = QString::fromLocal8Bit(process.readAllStandardError());
    m.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return m;
}

QProcessEnvironment runnerEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0) {
        std::printf("(running as root: the Chromium sandbox is turned off for the benchmark runs)\n");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    return env;
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int savedPages(const QString &dir)
{
    int count = 0;
    // Each pass counts the entry ahead before next() moves onto it. A missing folder gives 0.
    for (QDirIterator it(dir, {"*.html"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    return count;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // {5, 1, 3} gives 3; {4, 1, 3, 2} gives the mean of 2 and 3, 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
