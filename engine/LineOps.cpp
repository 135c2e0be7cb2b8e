#include "LineOps.h"

#include "Box.h"
#include "TextFile.h"
#include "TextFold.h"

#include <QSet>

namespace {

// Keeps the first line of every group of equal keys, in order. Hashing gives the same result
// as comparing each line with every line above it, in linear expected time.
void removeDuplicates(Box &box, bool fold)
{
    const QStringList lines = box.lines();
    if (lines.size() < 2)
        return;
    QSet<QString> seen;
    seen.reserve(lines.size());
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString &l : lines) {
        if (seen.contains(fold ? asciiFold(l) : l))
            continue;
        seen.insert(fold ? asciiFold(l) : l);
        kept.append(l);
    }
    if (kept.size() != lines.size())
        box.setLines(kept);
}

} // namespace

void RemoveDuplicateLines(Box &box)
{
    removeDuplicates(box, false);
}

void RemoveDuplicateLinesIgnoreCase(Box &box)
{
    removeDuplicates(box, true);
}

void RemoveLinesFromFile(Box &result, const QString &fileName, bool caseSignificant)
{
    const QStringList fileLines = TextFile::readLines(fileName);
    if (fileLines.isEmpty())
        return;
    QSet<QString> unwanted;
    unwanted.reserve(fileLines.size());
    for (const QString &l : fileLines)
        unwanted.insert(caseSignificant ? l : asciiFold(l));

    const QStringList lines = result.lines();
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString &l : lines)
        if (!unwanted.contains(caseSignificant ? l : asciiFold(l)))
            kept.append(l);
    if (kept.size() != lines.size())
        result.setLines(kept);
}
