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

// Where a block's walk stands, for guessing the pages it will visit next (lookahead): the
// follow-box line in hand, and in a pass the pending entry in hand and the buffer's size when
// the pass began.
struct WalkPosition {
    int followIndex = 0;
    int pass = -1;         // -1: visiting the follow-box line itself
    size_t entry = 0;      // in a pass: the index into the pass's pending entries
    int passCount = 0;     // in a pass: the buffer's line count when it began
};

void Engine::FollowAllLinksInFollow(const QString &depthText, int startLine)
{
    if (!IsInteger(depthText))
        return;
    int depth = 0;
    IsInteger(depthText, &depth);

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
    // robots.txt counts among the filters; the walk waits for a site's robots.txt before it
    // decides, the guess of what comes next does not (a site still being read may be guessed).
    auto skipped = [&](const QString &url) { return IsVisited(url) || !urlAllowed(url); };
    auto notToGuess = [&](const QString &url) {
        return IsVisited(url) || !filtersAllow(url) || m_browser.robotsVerdict(url) == RobotsVerdict::Refused;
    };

    PendingLinks pending;
    pending.resets = m_bufferResets;
    const int followCount = m_boxes.follow.count();

    // Lookahead: the browser hears of the pages the walk will visit after the one in hand, as
    // far as the boxes tell now (links of pages not yet loaded are unknown), so it can request
    // them ahead. Only a guess: what is visited, and in what order, is decided as always.
    const int lookahead = m_browser.lookahead();
    struct DropHints {
        Browser &browser;
        bool active;
        ~DropHints()
        {
            if (active)
                browser.hintUpcoming({});
        }
    } dropHintsAtTheEnd{m_browser, lookahead > 0};

    auto upcomingAfter = [&](const QString &current, const WalkPosition &at) {
        QStringList hints;
        int budget = 16 * lookahead + 64;  // lines looked at: the guess must stay cheap
        auto consider = [&](const QString &url) {
            --budget;
            if (url != current && !hints.contains(url) && !notToGuess(url))
                hints.append(url);
            return hints.size() < lookahead && budget > 0;
        };
        auto followLinesAfter = [&](int i) {
            for (int k = i + 1; k < followCount; ++k)
                if (!consider(m_boxes.follow.line(k)))
                    return false;
            return true;
        };
        auto bufferLines = [&](int from) {
            const int count = m_boxes.deepLinks.count();
            for (int k = from; k < count; ++k)
                if (!consider(m_boxes.deepLinks.line(k)))
                    return false;
            return true;
        };
        if (pending.resets != m_bufferResets)
            return hints;  // a nested block emptied the buffer: nothing to go on
        if (at.pass < 0) {
            // After this follow-box line come the passes over the buffer (its leftovers first,
            // then this page's links), then the next follow-box lines.
            if (depth >= 0) {
                for (int j : pending.entries)
                    if (!consider(m_boxes.deepLinks.line(j)))
                        return hints;
                if (!bufferLines(pending.known))
                    return hints;
            }
            followLinesAfter(at.followIndex);
            return hints;
        }
        // The rest of this pass; then the links this pass collected, which the next pass walks,
        // or, after the last pass, the next follow-box lines and then those links.
        for (size_t p = at.entry + 1; p < pending.entries.size(); ++p)
            if (!consider(m_boxes.deepLinks.line(pending.entries[p])))
                return hints;
        if (at.pass < depth) {
            bufferLines(at.passCount);
            return hints;
        }
        // What the last pass collected is walked only after another follow-box line.
        const qsizetype before = hints.size();
        if (followLinesAfter(at.followIndex) && hints.size() > before)
            bufferLines(at.passCount);
        return hints;
    };

    // Visits one URL and runs the block lines on the page shown afterwards. The hints are given
    // once the visit has navigated, and again once its links are known (the next pages are
    // often among them).
    auto visitAndRunBlock = [&](const QString &url, const WalkPosition *at) {
        const bool hinting = lookahead > 0 && at;
        if (hinting) {
            const QStringList upcoming = upcomingAfter(url, *at);
            VisitUrl(url, &upcoming);
        } else {
            VisitUrl(url);
        }
        CollectDeepLinks();
        if (hinting)
            m_browser.hintUpcoming(upcomingAfter(url, *at));
        CommandsMaker(startLine + 1, endLine);
    };

    // One pass over the deep-link buffer as it stands at its start; true when it visited.
    auto walkPass = [&](int followIndex, int passNumber) {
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
            const WalkPosition at{followIndex, passNumber, p, count};
            visitAndRunBlock(link, &at);
            walked = true;
            left.push_back(j);
            if (pending.resets != m_bufferResets) {
                // A buffer was emptied under this pass: finish it line by line, as it began.
                for (int k = j + 1; k < count && !StopRequested; ++k) {
                    const QString next = m_boxes.deepLinks.line(k);
                    if (!skipped(next))
                        visitAndRunBlock(next, nullptr);
                }
                return true;
            }
        }
        pending.entries.swap(left);
        return walked;
    };

    for (int i = 0; i < followCount; ++i) {
        if (StopRequested)
            return;
        const QString url = m_boxes.follow.line(i);
        if (skipped(url))
            continue;
        const WalkPosition at{i, -1, 0, 0};
        visitAndRunBlock(url, &at);

        for (qint64 pass = 0; pass <= qint64(depth); ++pass) {
            // A pass that visited nothing changed nothing, so every later pass would repeat it.
            if (!walkPass(i, int(pass)))
                break;
        }
    }
}
