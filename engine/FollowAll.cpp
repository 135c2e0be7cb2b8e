#include "Engine.h"

#include "CommandLine.h"
#include "TextFold.h"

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

    // Visits one URL and runs the block lines on whatever page is shown afterwards: a URL the
    // filters refuse leaves the previous page, whose links and lines are then taken again.
    auto visitAndRunBlock = [&](const QString &url) {
        VisitUrl(url);
        CollectDeepLinks();
        CommandsMaker(startLine + 1, endLine);
    };

    const int followCount = m_boxes.follow.count();
    for (int i = 0; i < followCount; ++i) {
        if (StopRequested)
            return;
        const QString url = m_boxes.follow.line(i);
        if (IsVisited(url))
            continue;
        visitAndRunBlock(url);

        int depth = 0;
        IsInteger(depthText, &depth);
        for (qint64 pass = 0; pass <= qint64(depth); ++pass) {
            const int links = m_boxes.deepLinks.count();
            bool walked = false;
            for (int j = 0; j < links; ++j) {
                if (StopRequested)
                    break;
                const QString link = m_boxes.deepLinks.line(j);
                if (IsVisited(link))
                    continue;
                visitAndRunBlock(link);
                walked = true;
            }
            // A pass that visited nothing changed nothing, so every later pass would repeat it.
            if (!walked)
                break;
        }
    }
}
