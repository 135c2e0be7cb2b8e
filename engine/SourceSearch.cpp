#include "Engine.h"

#include "TextFold.h"

namespace {
// Index of the first source line that contains text (ASCII-folded), or -1.
int firstLineContaining(const Box &box, const QString &text)
{
    if (text.isEmpty())
        return -1;
    const QString needle = asciiFold(text);
    const int n = box.count();
    for (int i = 0; i < n; ++i)
        if (asciiFold(box.line(i)).contains(needle))
            return i;
    return -1;
}

// The search box emptied and filled with the source of browser's page.
void refill(Box &search, Browser &browser)
{
    search.clear();
    if (const std::optional<QString> source = browser.pageSource())
        search.append(*source);
}
} // namespace

bool Engine::SourceContains(const QString &text)
{
    refill(m_boxes.search, m_browser);
    return firstLineContaining(m_boxes.search, text) >= 0;
}

void Engine::SearchTextInSource(const QString &text, bool wantFound, Box &target)
{
    const QStringList found = m_browser.readFor(ReadKind::SourceSearch, [&](Browser &browser) {
        refill(m_boxes.search, browser);
        return (firstLineContaining(m_boxes.search, text) >= 0) == wantFound ? QStringList{browser.LocationURL()}
                                                                               : QStringList();
    });
    for (const QString &url : found)
        target.append(url);
}

// Appends the text between the end of the first A and the first B after it, on the first
// source line that holds A, followed by " - " and the page's address. Nothing when that
// line's first B does not come after the start of its first A; an empty extract when that B
// lies inside A and no B follows A.
void Engine::GetTextBetweenInSourceToResult(const QString &startText, const QString &endText)
{
    const QStringList between = m_browser.readFor(ReadKind::TextBetween, [&](Browser &browser) {
        refill(m_boxes.search, browser);
        const int lineIndex = firstLineContaining(m_boxes.search, startText);
        if (lineIndex < 0 || endText.isEmpty())
            return QStringList();
        const QString line = m_boxes.search.line(lineIndex);
        const QString folded = asciiFold(line);
        const qsizetype p1 = folded.indexOf(asciiFold(startText));
        const qsizetype p2 = folded.indexOf(asciiFold(endText));
        if (p2 < 0 || p1 >= p2)
            return QStringList();
        const qsizetype from = p1 + startText.size();
        const qsizetype to = folded.indexOf(asciiFold(endText), from);
        const QString extract = to < 0 ? QString() : line.mid(from, to - from);
        return QStringList{extract + QStringLiteral(" - ") + browser.LocationURL()};
    });
    for (const QString &line : between)
        m_boxes.result.append(line);
}
