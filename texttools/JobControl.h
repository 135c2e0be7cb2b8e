#pragma once

#include <QtGlobal>

#include <atomic>
#include <exception>

// A long piece of the text tools' work, as the thread waiting for it sees it: the work tells how
// far it has come and learns that it is no longer wanted. Every member may be called from any
// thread. The functions that take one accept none (nullptr) as well: they then run to their end.
class JobControl {
public:
    // The waiting side: the result is not wanted any more.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // The working side: done of total steps so far, in any unit.
    void progress(qint64 done, qint64 total)
    {
        const qint64 permille = total > 0 ? done * 1000 / total : 0;
        m_permille.store(int(qBound(qint64(0), permille, qint64(1000))), std::memory_order_relaxed);
    }
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_permille{0};
};

// Thrown by work that finds itself cancelled: it stops where it is and leaves no result.
class JobCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "the work was cancelled"; }
};

// The working side's check at a convenient point: progress, and a stop when cancelled.
inline void CheckJob(JobControl *control, qint64 done, qint64 total)
{
    if (!control)
        return;
    if (control->cancelled())
        throw JobCancelled();
    control->progress(done, total);
}
