/*
 * Starts the runner as a child process, collects what it prints and tells how it ended. Output
 * moves from QProcess into two byte buffers on each drain, and the accessors read those buffers,
 * so text shows up only after a wait or finish. runGleanor is the plain start-to-end use, while
 * runKilledAtRandomMoments starts the same command repeatedly and kills it by a request count.
 */
#include "RunnerProcess.h"

#include "EventWait.h"

#include <algorithm>
#include <signal.h>

namespace {
constexpr int kRunTimeoutMs = 120000;
}

RunnerProcess::RunnerProcess(const QStringList &args, const QStringList &extraEnvironment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    for (const QString &pair : extraEnvironment) {
        // Splits at the first equals sign, so "A=b=c" sets A to "b=c". Pairs come last and
        // override the settings above.
        const qsizetype eq = pair.indexOf(u'=');
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    m_process.setProcessEnvironment(env);
    m_process.start(QStringLiteral(GLEANOR_RUN), args);
}

RunnerProcess::~RunnerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kRunTimeoutMs);
    }
}

void RunnerProcess::drain()
{
    // Reading empties QProcess's own buffer, hence appending.
    m_out += m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
}

bool RunnerProcess::waitForStderr(const QString &text, int timeoutMs)
{
    const QByteArray wanted = text.toUtf8();
    // The wait also ends when the process does, so the text is looked for once more.
    return waitUntil(
        [&] {
            drain();
            return m_err.contains(wanted) || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs) && m_err.contains(wanted);
}

void RunnerProcess::sendSignal(int signalNumber)
{
    ::kill(pid_t(m_process.processId()), signalNumber);
}

bool RunnerProcess::finish(int timeoutMs)
{
    const bool ended = m_process.waitForFinished(timeoutMs);
    if (!ended) {
        m_process.kill();
        m_process.waitForFinished(kRunTimeoutMs);
    }
    // Picks up the last output, also after a kill.
    drain();
    return ended;
}

RunOutcome runGleanor(const QStringList &args, const QStringList &extraEnvironment)
{
    RunnerProcess process(args, extraEnvironment);
    RunOutcome outcome;
    outcome.finished = process.finish(kRunTimeoutMs);
    outcome.exitCode = process.exitCode();
    outcome.crashed = process.crashed();
    outcome.out = process.standardOutput();
    outcome.err = process.standardError();
    return outcome;
}

int runKilledAtRandomMoments(const QStringList &args, QRandomGenerator &random, const std::function<int()> &requests,
                             int wholeRequests, int timeoutMs, int *exitCode,
                             const std::function<void(const RunnerProcess &)> &ended)
{
    const int start = requests();
    int kills = 0, killAt = 0;
    *exitCode = -1;
    for (int attempt = 0; attempt < 4; ++attempt) {
        RunnerProcess run(args);
        if (attempt < 3) {
            // With 30 requests in a whole run, the first moment falls between 2 and 11; later ones
            // move on from there, never past 28.
            killAt = std::min(wholeRequests - 2, killAt + 2 + int(random.bounded(std::max(1, wholeRequests / 3))));
            if (waitUntil([&] { return requests() - start >= killAt + kills; }, timeoutMs)) {
                run.sendSignal(SIGKILL);
                ++kills;
            }
        }
        if (!run.finish(timeoutMs))
            return kills;
        if (ended)
            ended(run);
        if (!run.crashed()) {
            *exitCode = run.exitCode();
            return kills;
        }
    }
    return kills;
}
