/*
 * Keeps the shown addresses in a deque with an index: back() and forward() only record a pending
 * walk, and shown() commits it.
 */
#include "ShownHistory.h"

void ShownHistory::shown(const QString &url)
{
    if (m_walk) {
        m_current = *m_walk;
        m_walk.reset();
        m_entries[size_t(m_current)] = url;
        return;
    }
    if (m_current >= 0 && m_entries[size_t(m_current)] == url)
        return;
    // With A, B, C and B current, showing D cuts the list to A, B and leaves A, B, D.
    m_entries.resize(size_t(m_current + 1));
    m_entries.push_back(url);
    if (int(m_entries.size()) > m_capacity)
        m_entries.pop_front();
    m_current = int(m_entries.size()) - 1;
}

std::optional<QString> ShownHistory::back()
{
    if (!canGoBack())
        return std::nullopt;
    return walkTo(place() - 1);
}

std::optional<QString> ShownHistory::forward()
{
    if (!canGoForward())
        return std::nullopt;
    return walkTo(place() + 1);
}

std::optional<QString> ShownHistory::walkTo(int index)
{
    m_walk = index;
    return m_entries[size_t(index)];
}
