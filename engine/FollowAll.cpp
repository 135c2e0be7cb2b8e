#include "Engine.h"

#include "CommandLine.h"
#include "TextFold.h"

#include <vector>

namespace {

// The deep-link entries a pass still has to look at. A pass walks the whole buffer from its
// first line, skipping visited links; an entry once seen visited stays visited (the visited
// buffer only grows) and keeps its text (the buffer only grows), so later passes need not
// read it again. Both stop holding when either buffer is emptied (a nested block or a nested
// Start): the engine's reset count tells, and the list is then rebuilt from the first line.
// This keeps a long crawl linear without changing which pages are visited or in what order.
// An entry the filters refuse stays in the list: a block line or the user may change them.
struct PendingLinks {
    std::vector<int> entries;  // indexes not yet seen visited, ascending
    int known = 0;             // entries below this index have been sorted out
    quint64 resets = 0;
};

} // namespace

void Engine::FollowAllLinksInFollow(const QString &depthText, int startLine)
{
    if (!IsInteger(depthText))
        return;

    // The end line is the first later line that is exactly the end keyword, letter case aside.
    static const QString kEnd = QStringLiteral("FollowAllLinksInFollowEnd");
    int endLine = 0;
    const int scriptLines = m_boxes.script.count();
    for (int k = startLine; k < scriptLines; ++k) {
        if (asciiFoldEquals(m_boxes.script.line(k), kEnd)) {
            endLine = k;
            break;
        }
    }

    m_boxes.deepLinks.clear();
    ++m_bufferResets;

    // A URL the block leaves alone: visited before, or refused by the exclude or only-in box.
    // A refused one is skipped like a visited one; were it "visited", the browser would keep
    // the page it shows and the block would collect that page's links and run its lines on it
    // again, so the deep-link buffer would grow with every refused link of a filtered crawl.
    auto skipped = [&](const QString &url) { return IsVisited(url) || !urlAllowed(url); };

    auto visitAndRunBlock = [&](const QString &url) {
        VisitUrl(url);
        CollectDeepLinks();
        CommandsMaker(startLine + 1, endLine);
    };

    PendingLinks pending;
    pending.resets = m_bufferResets;

    // One pass over the deep-link buffer as it stands at its start; true when it visited.
    auto walkPass = [&]() {
        const int count = m_boxes.deepLinks.count();
        if (pending.resets != m_bufferResets) {
            pending = PendingLinks{};
            pending.resets = m_bufferResets;
        }
        for (int j = pending.known; j < count; ++j)
            pending.entries.push_back(j);
        pending.known = count;

        bool walked = false;
        std::vector<int> left;
        left.reserve(pending.entries.size());
        for (size_t p = 0; p < pending.entries.size(); ++p) {
            if (StopRequested) {
                left.insert(left.end(), pending.entries.begin() + qsizetype(p), pending.entries.end());
                break;
            }
            const int j = pending.entries[p];
            const QString link = m_boxes.deepLinks.line(j);
            if (IsVisited(link))
                continue;
            if (!urlAllowed(link)) {
                left.push_back(j);
                continue;
            }
            visitAndRunBlock(link);
            walked = true;
            left.push_back(j);
            if (pending.resets != m_bufferResets) {
                // A buffer was emptied under this pass: finish it line by line, as it began.
                for (int k = j + 1; k < count && !StopRequested; ++k) {
                    const QString next = m_boxes.deepLinks.line(k);
                    if (!skipped(next))
                        visitAndRunBlock(next);
                }
                return true;
            }
        }
        pending.entries.swap(left);
        return walked;
    };

    const int followCount = m_boxes.follow.count();
    for (int i = 0; i < followCount; ++i) {
        if (StopRequested)
            return;
        const QString url = m_boxes.follow.line(i);
        if (skipped(url))
            continue;
        visitAndRunBlock(url);

        int depth = 0;
        IsInteger(depthText, &depth);
        for (qint64 pass = 0; pass <= qint64(depth); ++pass) {
            // A pass that visited nothing changed nothing, so every later pass would repeat it.
            if (!walkPass())
                break;
        }
    }
}
