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
    const QStringList taken = m_browser.readFor(ReadKind::Links, [skipScriptAndMail](Browser &browser) {
        QStringList links = browser.links();
        const bool fromTheWeb = isWebAddress(browser.LocationURL());
        links.removeIf([&](const QString &link) {
            if (fromTheWeb && asciiFold(link.left(5)) == u"file:")
                return true;
            if (!skipScriptAndMail)
                return false;
            const QString folded = asciiFold(link);
            return folded.contains(u"javascript:") || folded.contains(u"mailto:");
        });
        return links;
    });
    for (const QString &link : taken)
        target.append(link);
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
    const QStringList source = m_browser.readFor(ReadKind::Source, [](Browser &browser) {
        const std::optional<QString> text = browser.pageSource();
        return text ? QStringList{*text} : QStringList();
    });
    for (const QString &text : source)
        box.append(text);
}
