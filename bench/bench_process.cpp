/*
 * Runs a program as a child process and turns its end into a Measured: wall time, success and
 * whatever it wrote to stderr. The environment for such a run is built separately and passed in,
 * and the box files the run leaves behind are read back afterwards as lines. Nothing is shared
 * between the calls.
 */
#include "bench_process.h"

#include "crawl_memory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <unistd.h>

Measured timeProcess(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                     TreeMemorySampler **sampler)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    Measured m;
    // A program that does not start returns here, before *sampler is written: a caller passing one
    // sets its pointer to null first.
    if (!process.waitForStarted(60000)) {
        m.detail = process.errorString();
        return m;
    }
    if (sampler)
        *sampler = new TreeMemorySampler(pid_t(process.processId()));
    process.waitForFinished(-1);
    m.seconds = double(clock.nsecsElapsed()) * 1e-9;
    if (sampler)
        (*sampler)->stop();
    // A crash can leave a meaningless exit code, hence the check of the exit status as well.
    m.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    m.detail = QString::fromLocal8Bit(process.readAllStandardError());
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
