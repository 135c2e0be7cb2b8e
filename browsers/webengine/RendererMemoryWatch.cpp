#include "RendererMemoryWatch.h"

#include <QWebEnginePage>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

RendererMemoryWatch::RendererMemoryWatch(Pages pages, QObject *parent)
    : QObject(parent), m_pages(std::move(pages))
{
    // Fast enough that a renderer taking memory as fast as a local server can feed it goes
    // little beyond the limit; a look reads one small /proc file per page.
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RendererMemoryWatch::look);
}

void RendererMemoryWatch::setLimitMb(int limitMb)
{
    m_limitMb = std::max(0, limitMb);
    if (m_limitMb > 0)
        m_timer.start();
    else
        m_timer.stop();
}

qint64 RendererMemoryWatch::residentBytes(qint64 pid)
{
    if (pid <= 0)
        return -1;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/statm", static_cast<long long>(pid));
    FILE *file = std::fopen(path, "r");
    if (!file)
        return -1;
    long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%lld %lld", &size, &resident);
    std::fclose(file);
    if (read != 2)
        return -1;
    return resident * static_cast<qint64>(sysconf(_SC_PAGESIZE));
}

void RendererMemoryWatch::look()
{
    const qint64 limit = qint64(m_limitMb) * 1024 * 1024;
    QList<qint64> alive;
    for (QWebEnginePage *page : m_pages()) {
        const qint64 pid = page->renderProcessPid();
        if (pid <= 0)
            continue;
        alive.append(pid);
        if (m_reported.contains(pid) || residentBytes(pid) <= limit)
            continue;
        m_reported.append(pid);
        emit overLimit(page);
    }
    // A renderer id is forgotten once no page has it: the system may give it to another process.
    m_reported.removeIf([&](qint64 pid) { return !alive.contains(pid); });
}
