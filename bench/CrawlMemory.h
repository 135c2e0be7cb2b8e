#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

// Samples a process and all its descendants (Qt WebEngine's browser, zygotes, renderer and
// utility processes) from a thread of its own: the CPU time each has used, every 100 ms (a
// renderer is reaped by its zygote, not by the process measured, so the measured process's
// children's times miss it), and with memory, the peaks:
//  - RSS of every process each 100 ms, summed: counts shared libraries once per process, so it
//    overstates the footprint; with each process's own peak (VmHWM, kept by the kernel), summed;
//  - PSS each second, summed: shared pages divided among their users, the tree's real
//    footprint. Reading it locks the process's memory map briefly, hence the slower pace: it
//    would slow the crawl it measures.
class TreeMemorySampler {
public:
    explicit TreeMemorySampler(pid_t root, bool memory = true);
    ~TreeMemorySampler();
    void stop();

    // The CPU time of every process of the tree seen, as last seen (a process's last 100 ms
    // may be missing).
    double cpuSeconds() const;
    long peakPssKb() const { return m_peakPss; }
    long peakRssSumKb() const { return m_peakRss; }
    long sumOfProcessPeaksKb() const;
    int peakProcesses() const { return m_peakProcesses; }

private:
    void sample(bool withRss, bool withPss);

    pid_t m_root;
    std::atomic<bool> m_running{true};
    std::atomic<long> m_peakPss{0}, m_peakRss{0};
    std::atomic<int> m_peakProcesses{0};
    mutable std::mutex m_mutex;
    std::map<pid_t, long> m_hwm;    // the last VmHWM seen of every process of the tree
    std::map<pid_t, long> m_ticks;  // the last CPU time seen of every process of the tree
    std::thread m_thread;
};

// The CPU time (user and system) that a process and its descendants now running have used so far.
double treeCpuSeconds(pid_t root);
