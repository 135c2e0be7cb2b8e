#include "Engine.h"

#include "TextFold.h"

// The one link walk: the page's links in document order, optionally without script and
// mail links (tested on an ASCII-folded copy), appended as read.
void Engine::walkLinks(Box &target, bool skipScriptAndMail)
{
    const QStringList links = m_browser.links();
    for (const QString &link : links) {
        if (skipScriptAndMail) {
            const QString folded = asciiFold(link);
            if (folded.contains(u"javascript:") || folded.contains(u"mailto:"))
                continue;
        }
        target.append(link);
    }
}

void Engine::ExtractLinksToFollow()
{
    walkLinks(m_boxes.follow, true);
}

void Engine::ExtractAllLinksToFollow()
{
    walkLinks(m_boxes.follow, false);
}

void Engine::CollectDeepLinks()
{
    walkLinks(m_boxes.deepLinks, true);
}

void Engine::AppendPageSource(Box &box)
{
    const std::optional<QString> source = m_browser.pageSource();
    if (source)
        box.append(*source);
}
