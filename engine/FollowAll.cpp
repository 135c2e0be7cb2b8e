/*
 * Sets up a follow-all block, fresh or resumed, in a frame of the run's nesting and lets
 * FollowAllWalk do the visiting.
 */
#include "FollowAllWalk.h"

#include "CommandLine.h"
#include "Engine.h"
#include "TextFold.h"

const QString kFollowAllEndKeyword = QStringLiteral("FollowAllLinksInFollowEnd");

bool isFollowAllEndLine(const QString &line)
{
    return asciiFoldEquals(line, kFollowAllEndKeyword);
}

void Engine::FollowAllLinksInFollow(const QString &depthText, int startLine)
{
    const RunFrame *resumed = resumedFrame(RunFrame::Block, startLine);
    if (!resumed && !IsInteger(depthText))
        return;
    FrameScope scope(*this, RunFrame::Block, startLine);
    BlockWalk &walk = scope.frame.walk;
    if (resumed) {
        // Copied into the live frame, so later checkpoints save the walk as it moves on.
        walk = resumed->walk;
    } else {
        IsInteger(depthText, &walk.depth);
        // The end line is the first later line that is exactly the end keyword, letter case aside.
        const int scriptLines = m_boxes.script.count();
        for (int k = startLine; k < scriptLines; ++k) {
            if (isFollowAllEndLine(m_boxes.script.line(k))) {
                walk.endLine = k;
                break;
            }
        }
        m_boxes.deepLinks.clear();
        ++m_bufferResets;
        // Taken after the increment, so the walk sees its buffer as intact until something else
        // empties it.
        walk.pending.resets = m_bufferResets;
        // Fixed here: follow lines appended while the block runs are not walked by it.
        walk.followCount = m_boxes.follow.count();
    }
    FollowAllWalk(*this, walk, startLine, resumed != nullptr).run();
}
