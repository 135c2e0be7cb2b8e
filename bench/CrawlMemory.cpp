#include "CrawlMemory.h"

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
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
    if (close == std::string::npos || close + 2 > line.size())
        return false;
    fields.str(line.substr(close + 2));
    return true;
}


// pid -> parent pid of every process now running.
std::map<pid_t, pid_t> parents()
{
    std::map<pid_t, pid_t> result;
    DIR *proc = opendir("/proc");
    if (!proc)
        return result;
    while (dirent *entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atol(entry->d_name));
        if (pid <= 0)
            continue;
        std::istringstream fields;
        if (!statFields(pid, fields))
            continue;
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        result[pid] = parent;
    }
    closedir(proc);
    return result;
}

long fieldKb(const std::string &file, const std::string &name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size(), name) == 0)
            return std::atol(line.c_str() + name.size());
    return 0;
}

// root and its descendants now running.
std::set<pid_t> processTree(pid_t root)
{
    const std::map<pid_t, pid_t> parent = parents();
    std::set<pid_t> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, ppid] : parent)
            if (tree.count(ppid) && tree.insert(pid).second)
                grew = true;
    }
    return tree;
}

} // namespace

double treeCpuSeconds(pid_t root)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double seconds = 0;
    for (pid_t pid : processTree(root)) {
        std::istringstream fields;
        if (!statFields(pid, fields))
            continue;
        // Fields 3 to 13 come before utime and stime.
        std::string skipped;
        for (int i = 3; i <= 13; ++i)
            fields >> skipped;
        long user = 0, system = 0;
        fields >> user >> system;
        seconds += double(user + system) / tick;
    }
    return seconds;
}

TreeMemorySampler::TreeMemorySampler(pid_t root) : m_root(root)
{
    m_thread = std::thread([this] {
        for (int tick = 0; m_running; ++tick) {
            sample(tick % 10 == 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
}

TreeMemorySampler::~TreeMemorySampler()
{
    stop();
}

void TreeMemorySampler::stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

long TreeMemorySampler::sumOfProcessPeaksKb() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    long sum = 0;
    for (const auto &[pid, kb] : m_hwm)
        sum += kb;
    return sum;
}

void TreeMemorySampler::sample(bool withPss)
{
    const std::set<pid_t> tree = processTree(m_root);
    long pss = 0, rss = 0;
    int alive = 0;
    for (pid_t pid : tree) {
        const std::string dir = "/proc/" + std::to_string(pid);
        const long processRss = fieldKb(dir + "/status", "VmRSS:");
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
    if (withPss && pss > m_peakPss)
        m_peakPss = pss;
    if (rss > m_peakRss)
        m_peakRss = rss;
    if (alive > m_peakProcesses)
        m_peakProcesses = alive;
}
