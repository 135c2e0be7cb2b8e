#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class TreeMemorySampler;

// A benchmarked program run as a whole process, timed from start to end.
struct Measured {
    bool ok = false;
    double seconds = 0;
    QString detail;  // stderr of the run
};

// Runs program to its end; with sampler, *sampler receives a sampler of the process tree's
// memory, stopped at the end (the caller deletes it).
Measured timeProcess(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                     TreeMemorySampler **sampler = nullptr);

// The environment gleanor-run gets in a benchmark: no display, and no sandbox when run as root.
QProcessEnvironment runnerEnvironment();

// The lines of a box file gleanor-run wrote; none when it is missing.
QStringList fileLines(const QString &path);
