#include "Engine.h"

#include "CommandLine.h"
#include "TextFold.h"

#include "EngineError.h"

#include <QSet>
#include <algorithm>
#include <vector>

// The deep-link entries a pass still has to look at (BlockWalk::entries). A pass walks the
// whole buffer from its first line, skipping visited links; an entry once seen visited stays
// visited (the visited buffer only grows) and keeps its text (the buffer only grows), so later
// passes need not read it again. Both stop holding when either buffer is emptied (a nested
// block or a nested Start): the engine's reset count tells, and the list is then rebuilt from
// the first line. This keeps a long crawl linear without changing which pages are visited or in
// what order. An entry the filters refuse stays in the list: a block line or the user may
// change them.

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
    const RunFrame *resumed = resumedFrame(RunFrame::Block, startLine);
    if (!resumed && !IsInteger(depthText))
        return;
    FrameScope scope(*this, RunFrame::Block, startLine);
    BlockWalk &w = scope.frame.walk;
    // True until a resumed walk has taken up the page in hand: its tests were passed before.
    bool resuming = resumed != nullptr;
    if (resumed) {
        w = resumed->walk;
        restoreEntries(w);
    } else {
        IsInteger(depthText, &w.depth);
        // The end line is the first later line that is exactly the end keyword, letter case aside.
        static const QString kEnd = QStringLiteral("FollowAllLinksInFollowEnd");
        const int scriptLines = m_boxes.script.count();
        for (int k = startLine; k < scriptLines; ++k) {
            if (asciiFoldEquals(m_boxes.script.line(k), kEnd)) {
                w.endLine = k;
                break;
            }
        }
        m_boxes.deepLinks.clear();
        ++m_bufferResets;
        w.resets = m_bufferResets;
        w.followCount = m_boxes.follow.count();
    }
    const int depth = w.depth;
    const int endLine = w.endLine;
    const int followCount = w.followCount;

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

    // A browser loads a document once, whatever fragments of it come, and never the one of the
    // page in hand (another fragment of it is a jump within the page): the guess goes on until
    // it names as many other documents as the browser loads ahead. An index page links many
    // sections of one document in a row.
    const auto documentOf = [](const QString &url) {
        const qsizetype hash = url.indexOf(u'#');
        return hash < 0 ? url : url.left(hash);
    };
    auto upcomingAfter = [&](const QString &current, const WalkPosition &at) {
        QStringList hints;
        QSet<QString> hinted;
        QSet<QString> documents;
        const QString currentDocument = documentOf(current);
        int budget = 16 * lookahead + 64;  // lines looked at: the guess must stay cheap
        auto consider = [&](const QString &url) {
            --budget;
            if (url != current && !hinted.contains(url) && !notToGuess(url)) {
                hints.append(url);
                hinted.insert(url);
                if (const QString document = documentOf(url); document != currentDocument)
                    documents.insert(document);
            }
            return documents.size() < lookahead && budget > 0;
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
        if (w.resets != m_bufferResets)
            return hints;  // a nested block emptied the buffer: nothing to go on
        if (at.pass < 0) {
            // After this follow-box line come the passes over the buffer (its leftovers first,
            // then this page's links), then the next follow-box lines.
            if (depth >= 0) {
                for (int j : w.entries)
                    if (!consider(m_boxes.deepLinks.line(j)))
                        return hints;
                if (!bufferLines(w.known))
                    return hints;
            }
            followLinesAfter(at.followIndex);
            return hints;
        }
        // The rest of this pass; then the links this pass collected, which the next pass walks,
        // or, after the last pass, the next follow-box lines and then those links.
        for (size_t p = at.entry + 1; p < w.entries.size(); ++p)
            if (!consider(m_boxes.deepLinks.line(w.entries[p])))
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
    // often among them). A resumed run whose saved place lies in the block lines made the visit
    // before it was saved.
    auto visitAndRunBlock = [&](const QString &url, const WalkPosition *at) {
        resuming = false;
        if (!resumingBelow()) {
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
        }
        CommandsMaker(startLine + 1, endLine);
    };

    // A nested block emptied the buffer under a pass: it is finished line by line, as it began.
    auto finishPass = [&] {
        for (; w.finishFrom < w.passCount && (resuming || !StopRequested); ++w.finishFrom) {
            const QString next = m_boxes.deepLinks.line(w.finishFrom);
            if (resuming || !skipped(next))
                visitAndRunBlock(next, nullptr);
        }
        w.inPass = false;
        w.finishFrom = -1;
        return true;
    };

    // One pass over the deep-link buffer as it stands at its start; true when it visited.
    auto walkPass = [&](int followIndex, int passNumber) {
        if (!w.inPass) {
            w.passCount = m_boxes.deepLinks.count();
            if (w.resets != m_bufferResets) {
                w.entries.clear();
                w.known = 0;
                w.resets = m_bufferResets;
            }
            for (int j = w.known; j < w.passCount; ++j)
                w.entries.push_back(j);
            w.known = w.passCount;
            w.inPass = true;
            w.entry = 0;
            w.walked = false;
            w.left.clear();
            w.left.reserve(w.entries.size());
        }
        if (w.finishFrom >= 0)
            return finishPass();
        for (; w.entry < w.entries.size(); ++w.entry) {
            const size_t p = w.entry;
            const int j = w.entries[p];
            const QString link = m_boxes.deepLinks.line(j);
            if (!resuming) {
                if (StopRequested) {
                    w.left.insert(w.left.end(), w.entries.begin() + qsizetype(p), w.entries.end());
                    break;
                }
                if (IsVisited(link))
                    continue;
                if (!urlAllowed(link)) {
                    w.left.push_back(j);
                    continue;
                }
            }
            const WalkPosition at{followIndex, passNumber, p, w.passCount};
            visitAndRunBlock(link, &at);
            w.walked = true;
            w.left.push_back(j);
            if (w.resets != m_bufferResets) {
                w.finishFrom = j + 1;
                return finishPass();
            }
        }
        w.entries.swap(w.left);
        w.left.clear();
        w.inPass = false;
        return w.walked;
    };

    for (; w.followIndex < followCount; ++w.followIndex, w.inPasses = false, w.pass = 0) {
        const int i = w.followIndex;
        if (!w.inPasses) {
            if (StopRequested && !resuming)
                return;
            const QString url = m_boxes.follow.line(i);
            if (!resuming && skipped(url))
                continue;
            const WalkPosition at{i, -1, 0, 0};
            visitAndRunBlock(url, &at);
            w.inPasses = true;
            w.pass = 0;
        }
        for (; w.pass <= qint64(depth); ++w.pass) {
            // A pass that visited nothing changed nothing, so every later pass would repeat it.
            if (!walkPass(i, int(w.pass)))
                break;
        }
    }
}

// A saved walk keeps no entry list (RunPosition says why): it is the buffer's lines below
// `known` that are not visited, and in a pass the entry in hand, which the visit being redone
// may have recorded already; the entries before it are the ones the pass kept so far.
void Engine::restoreEntries(BlockWalk &w)
{
    const int current = w.entries.empty() ? -1 : w.entries.front();
    w.entries.clear();
    w.left.clear();
    if (w.resets != m_bufferResets) {
        // A nested block emptied the buffer: the next pass starts the list afresh, and a pass
        // under way only needs the entry in hand (the nested block runs on below it).
        if (w.inPass && w.finishFrom < 0 && current >= 0) {
            w.entries = {current};
            w.entry = 0;
        }
        return;
    }
    for (int k = 0; k < w.known; ++k)
        if (k == current || !IsVisited(m_boxes.deepLinks.line(k)))
            w.entries.push_back(k);
    if (!w.inPass || w.finishFrom >= 0)
        return;
    const auto at = std::lower_bound(w.entries.begin(), w.entries.end(), current);
    if (current < 0 || at == w.entries.end() || *at != current)
        throw EngineError(QStringLiteral("the run's position does not fit the deep-link buffer"));
    w.entry = size_t(at - w.entries.begin());
    w.left.assign(w.entries.begin(), at);
}
