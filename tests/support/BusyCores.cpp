/*
 * Starts one endless shell loop for each core asked for and keeps only those that did start, so
 * running() can be below the requested count.
 */
#include "BusyCores.h"

#include <signal.h>

BusyCores::BusyCores(int count)
{
    for (int i = 0; i < count; ++i) {
        auto spinner = std::make_unique<QProcess>();
        spinner->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        if (spinner->waitForStarted())
            m_spinners.push_back(std::move(spinner));
    }
}

BusyCores::~BusyCores()
{
    for (const auto &spinner : m_spinners) {
        ::kill(pid_t(spinner->processId()), SIGKILL);
        // Waits for the killed process to end before its QProcess is destroyed.
        spinner->waitForFinished();
    }
}

int BusyCores::running() const
{
    int n = 0;
    for (const auto &spinner : m_spinners)
        n += spinner->state() == QProcess::Running;
    return n;
}
