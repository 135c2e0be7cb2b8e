#include "RecordingHost.h"

#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <thread>

RecordingHost::RecordingHost(const QString &address) : m_server(address)
{
    m_server.http().Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        std::string path = request.path;
        if (!request.params.empty()) {
            const std::string target = request.target;
            const size_t query = target.find('?');
            if (query != std::string::npos)
                path += target.substr(query);
        }
        int latency = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back({path, request.get_header_value("User-Agent"), Clock::now()});
            m_maxInFlight = std::max(m_maxInFlight, ++m_inFlight);
            latency = path == "/robots.txt" ? 0 : m_latencyMs;
        }
        if (latency > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(latency));
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_inFlight;
        if (path == "/robots.txt") {
            response.status = m_robotsStatus;
            response.set_content(m_robots, "text/plain");
            return;
        }
        const auto page = m_pages.find(path);
        if (page == m_pages.end()) {
            response.status = 404;
            response.set_content("<!DOCTYPE html><html><body>not here</body></html>", "text/html");
            return;
        }
        response.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + page->second
                                 + "</body></html>",
                             "text/html; charset=utf-8");
    });
}

void RecordingHost::setRobots(int status, const std::string &body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_robotsStatus = status;
    m_robots = body;
}

void RecordingHost::setPage(const std::string &path, const std::string &body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = body;
}

void RecordingHost::setLatencyMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latencyMs = ms;
}

void RecordingHost::start()
{
    m_server.start();
}

std::vector<RecordingHost::Request> RecordingHost::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

QStringList RecordingHost::paths() const
{
    QStringList list;
    for (const Request &r : requests())
        list.append(QString::fromStdString(r.path));
    return list;
}

int RecordingHost::maxInFlight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_maxInFlight;
}

double RecordingHost::leastGapMs() const
{
    std::vector<Clock::time_point> times;
    for (const auto &r : requests())
        times.push_back(r.at);
    std::sort(times.begin(), times.end());
    double least = 1e9;
    for (size_t i = 1; i < times.size(); ++i)
        least = std::min(least, std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    return least;
}
