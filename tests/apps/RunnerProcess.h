#pragma once

#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>

// How long a test waits for a runner's output or its end: generous, for a loaded machine.
constexpr int kRunnerWaitMs = 120000;

// gleanor-run as a child process, the way cron or a shell runs it: no display, and (as tests
// may run as root) the sandbox variable set.
class RunnerProcess {
public:
    explicit RunnerProcess(const QStringList &args, const QStringList &extraEnvironment = {});
    ~RunnerProcess();

    // Waits (events going on) until stderr holds text; false if the process ended or time ran out.
    bool waitForStderr(const QString &text, int timeoutMs);
    void sendSignal(int signalNumber);
    // Waits for the end; false if it did not come in time (the process is then killed).
    bool finish(int timeoutMs);

    int exitCode() const { return m_process.exitCode(); }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    QString standardOutput() const { return QString::fromUtf8(m_out); }
    QString standardError() const { return QString::fromUtf8(m_err); }

private:
    void drain();

    QProcess m_process;
    QByteArray m_out, m_err;
};

// Runs gleanor-run to its end (two minutes at most).
struct RunOutcome {
    bool finished = false;
    int exitCode = -1;
    bool crashed = false; // ended by a signal (exitCode is then meaningless)
    QString out, err;
};
RunOutcome runGleanor(const QStringList &args, const QStringList &extraEnvironment = {});

// A job run (args hold --job) killed with SIGKILL at up to three random moments of its crawl and
// started again each time, until a start ends by itself. A moment is a count of requests, as
// requests() tells it, somewhere in what is left of the crawl (wholeRequests: those of a run never
// killed). ended sees each start's end. The kills made; the last start's exit code in *exitCode
// (-1 when it never ended by itself in time).
int runKilledAtRandomMoments(const QStringList &args, QRandomGenerator &random, const std::function<int()> &requests,
                             int wholeRequests, int timeoutMs, int *exitCode,
                             const std::function<void(const RunnerProcess &)> &ended = {});
