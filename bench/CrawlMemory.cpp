/*
 * Measures the CPU time and memory of a process tree by reading /proc. Each sample takes a
 * snapshot of all processes, picks out the root and its descendants by their parent numbers, and
 * reads the memory files of those alone. The sampler's thread repeats this until stop, keeping the
 * last values of each process under a mutex and the tree's peaks in atomics, so the getters can be
 * called while it runs. Processes may end between any two reads, so a file that cannot be read
 * counts as a process gone, not as an error.
 */
#include "CrawlMemory.h"

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The fields of /proc/PID/stat from the third (the state) on. The command name may hold blanks
// and parentheses: the fields follow the last ')'.
bool statFields(pid_t pid, std::istringstream &fields)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto close = line.rfind(')');
    // Two characters, the parenthesis and the blank after it, are skipped: "42 (a b) S 1" leaves
    // "S 1". A line that ends sooner is refused, since substr would throw.
    if (close == std::string::npos || close + 2 > line.size())
        return false;
    fields.str(line.substr(close + 2));
    return true;
}


struct ProcessStat {
    pid_t parent = 0;
    long ticks = 0;  // user and system time so far, in clock ticks
};

// Every process now running: its parent and the CPU time it has used.
std::map<pid_t, ProcessStat> processes()
{
    std::map<pid_t, ProcessStat> result;
    DIR *proc = opendir("/proc");
    if (!proc)
        return result;
    while (dirent *entry = readdir(proc)) {
        // Entries that are not processes, such as "self" or "meminfo", convert to 0 and are
        // skipped.
        const pid_t pid = pid_t(std::atol(entry->d_name));
        if (pid <= 0)
            continue;
        std::istringstream fields;
        if (!statFields(pid, fields))
            continue;
        // The state and parent are fields 3 and 4; utime and stime follow field 13.
        std::string state, skipped;
        ProcessStat stat;
        fields >> state >> stat.parent;
        // Passes over the nine fields 5 to 13, which leaves the stream at utime.
        for (int i = 5; i <= 13; ++i)
            fields >> skipped;
        long user = 0, system = 0;
        fields >> user >> system;
        stat.ticks = user + system;
        result[pid] = stat;
    }
    closedir(proc);
    return result;
}

// The value after name at the start of a line: "VmRSS:   2048 kB" gives 2048. name must include
// the colon, or "Pss" would also match lines such as "Pss_Anon:". A missing file or field gives 0,
// just like a real zero.
long fieldKb(const std::string &file, const std::string &name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size(), name) == 0)
            return std::atol(line.c_str() + name.size());
    return 0;
}

// root and its descendants now running, with the CPU time each has used.
std::map<pid_t, long> processTree(pid_t root)
{
    const std::map<pid_t, ProcessStat> all = processes();
    std::map<pid_t, long> tree;
    // Without the root nothing can be added below, so the tree of an ended process is empty even
    // if its former children still run.
    if (const auto it = all.find(root); it != all.end())
        tree[root] = it->second.ticks;
    // The map is ordered by process number, and a child can have a lower number than its parent
    // once the numbers wrap round. The passes therefore repeat until one adds nothing.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, stat] : all)
            if (tree.count(stat.parent) && tree.emplace(pid, stat.ticks).second)
                grew = true;
    }
    return tree;
}

} // namespace

double treeCpuSeconds(pid_t root)
{
    long ticks = 0;
    for (const auto &[pid, used] : processTree(root))
        ticks += used;
    // At 100 ticks a second, 250 ticks are 2.5 s.
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

TreeMemorySampler::TreeMemorySampler(pid_t root, bool memory) : m_root(root)
{
    m_thread = std::thread([this, memory] {
        for (int tick = 0; m_running; ++tick) {
            // Tick 0 already reads PSS, so even a run shorter than a second gets a figure.
            sample(memory, memory && tick % 10 == 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
}

TreeMemorySampler::~TreeMemorySampler()
{
    // A std::thread destroyed while still joinable ends the program.
    stop();
}

void TreeMemorySampler::stop()
{
    // The thread looks at the flag only between samples, so the join can take a sleep of 100 ms
    // and a sample. A second call finds nothing to join and returns.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

double TreeMemorySampler::cpuSeconds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    long ticks = 0;
    // Processes that have ended keep their last entry, so their time still counts here, unlike in
    // treeCpuSeconds.
    for (const auto &[pid, used] : m_ticks)
        ticks += used;
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

long TreeMemorySampler::sumOfProcessPeaksKb() const
{
    // The peaks may lie at different moments: 300 MB early in one process and 200 MB late in
    // another give 500 MB, though the tree may never have held that much.
    std::lock_guard<std::mutex> lock(m_mutex);
    long sum = 0;
    for (const auto &[pid, kb] : m_hwm)
        sum += kb;
    return sum;
}

void TreeMemorySampler::sample(bool withRss, bool withPss)
{
    const std::map<pid_t, long> tree = processTree(m_root);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &[pid, used] : tree)
            m_ticks[pid] = used;
    }
    if (!withRss)
        return;
    long pss = 0, rss = 0;
    int alive = 0;
    for (const auto &[pid, used] : tree) {
        const std::string dir = "/proc/" + std::to_string(pid);
        const long processRss = fieldKb(dir + "/status", "VmRSS:");
        // A process that has ended, or a zombie, has no VmRSS line. Going on would overwrite its
        // last VmHWM with 0.
        if (processRss == 0)
            continue;
        ++alive;
        rss += processRss;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hwm[pid] = fieldKb(dir + "/status", "VmHWM:");
        }
        if (withPss)
            pss += fieldKb(dir + "/smaps_rollup", "Pss:");
    }
    // Comparing and then storing is enough here, as only the sampling thread writes the peaks.
    if (withPss && pss > m_peakPss)
        m_peakPss = pss;
    if (rss > m_peakRss)
        m_peakRss = rss;
    if (alive > m_peakProcesses)
        m_peakProcesses = alive;
}
