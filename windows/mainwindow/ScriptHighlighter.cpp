/*
 * Colours one line of text at a time in two passes, first the quoted parameters and then the
 * keywords. A later setFormat() replaces an earlier one, so a keyword inside quotes ends up in the
 * keyword colour. The keyword list is built on first use and shared by all highlighters.
 */
#include "ScriptHighlighter.h"

#include "Dispatcher.h"
#include "FollowAllWalk.h"
#include "TextFold.h"

#include <QTextCharFormat>
#include <algorithm>

ScriptHighlighter::ScriptHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

const QStringList &ScriptHighlighter::keywords()
{
    static const QStringList names = [] {
        QStringList list;
        for (const DispatchRow &row : Dispatcher::table())
            list.append(QString::fromLatin1(row.keyword));
        list.append(kFollowAllEndKeyword);
        // The longest first, so ExtractAllLinksToFollow is not coloured as a shorter keyword.
        std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return list;
    }();
    return names;
}

void ScriptHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat parameter;
    parameter.setForeground(QColor(0x8b, 0x3a, 0x00));
    for (qsizetype open = text.indexOf(u'"'); open >= 0;) {
        const qsizetype close = text.indexOf(u'"', open + 1);
        // An opening quote without a partner colours the rest of the line: in a "b the quote is at
        // 2 and the size is 4, so two characters are coloured.
        const qsizetype end = close < 0 ? text.size() : close + 1;
        setFormat(int(open), int(end - open), parameter);
        open = close < 0 ? -1 : text.indexOf(u'"', close + 1);
    }

    QTextCharFormat keyword;
    keyword.setForeground(QColor(0x00, 0x3d, 0x99));
    keyword.setFontWeight(QFont::Bold);
    // Positions found in the folded text are used on the original, so folding must not change the
    // length.
    const QString folded = asciiFold(text);
    QList<bool> taken(text.size(), false);
    for (const QString &name : keywords()) {
        const QString foldedName = asciiFold(name);
        for (qsizetype at = folded.indexOf(foldedName); at >= 0; at = folded.indexOf(foldedName, at + 1)) {
            // Characters claimed by a longer keyword are not given to a shorter one inside it. The
            // search then moves on by one character, so a free occurrence further along is still
            // found.
            if (std::any_of(taken.begin() + at, taken.begin() + at + name.size(), [](bool t) { return t; }))
                continue;
            std::fill(taken.begin() + at, taken.begin() + at + name.size(), true);
            setFormat(int(at), int(name.size()), keyword);
        }
    }
}
