#include "RendererMemoryWatch.h"

#include <QMap>
#include <QWebEnginePage>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

RendererMemoryWatch::RendererMemoryWatch(Pages pages, Pages expendable, QObject *parent)
    : QObject(parent), m_pages(std::move(pages)), m_expendable(std::move(expendable))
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

RendererMemoryWatch::Usage RendererMemoryWatch::usage(qint64 pid)
{
    Usage usage;
    if (pid <= 0)
        return usage;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/statm", static_cast<long long>(pid));
    FILE *file = std::fopen(path, "r");
    if (!file)
        return usage;
    // Pages: the whole size, resident, and of those the shared ones (files, shared memory).
    long long size = 0, resident = 0, shared = 0;
    const int read = std::fscanf(file, "%lld %lld %lld", &size, &resident, &shared);
    std::fclose(file);
    if (read != 3)
        return usage;
    const qint64 page = sysconf(_SC_PAGESIZE);
    usage.resident = resident * page;
    usage.privateBytes = std::max(0LL, resident - shared) * page;
    return usage;
}

void RendererMemoryWatch::look()
{
    const qint64 limit = qint64(m_limitMb) * 1024 * 1024;
    struct Renderer {
        QList<QWebEnginePage *> pages;
        qint64 privateBytes = 0;
    };
    QMap<qint64, Renderer> renderers;  // by process: pages may share one
    for (QWebEnginePage *page : m_pages()) {
        const qint64 pid = page->renderProcessPid();
        if (pid <= 0)
            continue;
        Renderer &renderer = renderers[pid];
        renderer.pages.append(page);
        if (renderer.pages.size() > 1 || m_reported.contains(pid))
            continue;  // read once; one being ended is no longer counted
        const Usage used = usage(pid);
        renderer.privateBytes = std::max<qint64>(0, used.privateBytes);
        if (used.resident <= limit)
            continue;
        m_reported.append(pid);
        renderer.privateBytes = 0;
        emit overLimit(page);
    }
    // A renderer id is forgotten once no page has it: the system may give it to another process.
    m_reported.removeIf([&](qint64 pid) { return !renderers.contains(pid); });

    qint64 total = 0;
    for (const Renderer &renderer : std::as_const(renderers))
        total += renderer.privateBytes;
    const qint64 budget = limit + qint64(kShareMb) * 1024 * 1024 * renderers.size();
    if (total <= budget)
        return;
    // A renderer may go only if every page it holds is expendable.
    const QList<QWebEnginePage *> expendable = m_expendable();
    QList<qint64> candidates;
    for (auto it = renderers.cbegin(); it != renderers.cend(); ++it)
        if (!m_reported.contains(it.key())
            && std::all_of(it->pages.cbegin(), it->pages.cend(), [&](QWebEnginePage *p) { return expendable.contains(p); }))
            candidates.append(it.key());
    std::sort(candidates.begin(), candidates.end(),
              [&](qint64 a, qint64 b) { return renderers[a].privateBytes > renderers[b].privateBytes; });
    for (const qint64 pid : std::as_const(candidates)) {
        if (total <= budget)
            break;
        total -= renderers[pid].privateBytes;
        m_reported.append(pid);
        for (QWebEnginePage *page : std::as_const(renderers[pid].pages))
            emit overBudget(page);
    }
}
