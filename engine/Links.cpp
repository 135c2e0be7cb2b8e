#include "Engine.h"

#include "TextFold.h"

namespace {
bool isWebAddress(const QString &url)
{
    const QString folded = asciiFold(url.left(8));
    return folded.startsWith(u"http://") || folded.startsWith(u"https://");
}
} // namespace

// The one link walk: the page's links in document order, optionally without script and
// mail links (tested on an ASCII-folded copy), appended as read. A web page's links to local
// files are never taken: no page on the web may steer a crawl into this machine's files.
void Engine::walkLinks(Box &target, bool skipScriptAndMail)
{
    const QStringList links = m_browser.links();
    const bool fromTheWeb = isWebAddress(m_browser.LocationURL());
    for (const QString &link : links) {
        if (fromTheWeb && asciiFold(link.left(5)) == u"file:")
            continue;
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
