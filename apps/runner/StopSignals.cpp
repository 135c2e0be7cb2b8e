/*
 * Handler and object share a pipe and a counter at file scope, since a signal handler receives no
 * object, so one StopSignals at a time can work.
 */
#include "StopSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_count{0};

void onSignal(int signalNumber)
{
    // fetch_add returns the count before this signal: the third sees 2 and exits, with status 130
    // for SIGINT.
    if (g_count.fetch_add(1) >= 2)
        ::_exit(128 + signalNumber);
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // write() may change errno under the code the signal interrupted.
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    // Non-blocking, so a full pipe cannot hang the handler and readPipe ends once it is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // no pipe, no handler: the signals then keep their default action
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    // Handlers go before the pipe: one running later would write to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void StopSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        ++m_received;
        if (m_received == 1)
            emit stopRequested(byte);
        else
            emit endRequested(byte);
    }
}
