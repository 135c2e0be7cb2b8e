#pragma once

#include "CrawlMemory.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

// One timed run of a crawler process, for the crawl benchmarks.
struct Measured {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of the process and all its descendants
    bool stopped = false;   // stopped at the time limit
    QString detail;  // stderr of the run
    QString output;  // its stdout
    std::unique_ptr<TreeMemorySampler> memory;  // the process tree's CPU, and when asked for, its memory peaks
};

// Runs program to its end, sampling the CPU time of its process tree meanwhile, and with
// sampleMemory its memory.
// limitSeconds > 0: the run is stopped by SIGTERM then (gleanor-run stops as by its Stop button
// and writes its boxes), for rates over a fixed time.
Measured timeProcess(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                     bool sampleMemory = false, double limitSeconds = 0);

// The environment gleanor-run gets in a benchmark: no display, and no sandbox when run as root.
QProcessEnvironment runnerEnvironment();

// The median of some timings (0 for none).
double median(QList<double> values);

// The lines of a text file (empty lines dropped); none when it cannot be read.
QStringList fileLines(const QString &path);

// The number of *.html files under dir: the pages a mirroring crawler saved.
int savedPages(const QString &dir);
