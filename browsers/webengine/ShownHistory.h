#pragma once

#include <QString>

#include <deque>
#include <optional>

// The pages the browser has shown, in the order shown, and where Back and Forward stand among
// them. The browser shows pages from several QWebEnginePages (the one a visit took over from a
// load ahead is shown next), and each of those keeps a history of its own loads, pages loaded
// ahead and never shown included; this is the history the user saw. QtCore only, so it is tested
// without Chromium.
//
// Back and Forward are walks: back() and forward() name the address to load and move the place
// at once (a second press goes a step further); the walk lands when that page is shown, or is
// given up when its load ends without a page or another load is asked for.
class ShownHistory {
public:
    // The most addresses kept; beyond that the oldest go. Far more than anyone walks back.
    static constexpr int kCapacity = 10000;
    explicit ShownHistory(int capacity = kCapacity) : m_capacity(capacity < 1 ? 1 : capacity) {}

    // A page is shown at url: a load or a jump within the page has ended there. A walk lands here
    // (its entry takes the address the page ended at). Any other page follows the current one,
    // and those after it go; the page shown again at the same address keeps its one entry.
    void shown(const QString &url);
    // A load ended without showing a page (stopped, a download, nothing started): a walk under
    // way is given up, the place as it was.
    void nothingShown() { m_walk.reset(); }
    // A load of the browser's own is asked for: a walk under way is given up for it.
    void navigating() { m_walk.reset(); }

    bool canGoBack() const { return place() > 0; }
    bool canGoForward() const { return place() >= 0 && place() + 1 < int(m_entries.size()); }
    // Starts a walk one step back (forward) and gives the address to load; nullopt at the end.
    std::optional<QString> back();
    std::optional<QString> forward();

    int size() const { return int(m_entries.size()); }
    int current() const { return m_current; }  // the entry shown; -1 before any
    const QString &at(int index) const { return m_entries.at(size_t(index)); }

private:
    int place() const { return m_walk ? *m_walk : m_current; }
    std::optional<QString> walkTo(int index);

    int m_capacity;
    std::deque<QString> m_entries;
    int m_current = -1;
    std::optional<int> m_walk;  // the entry a walk is loading
};
