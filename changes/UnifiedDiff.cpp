/*
 * Compares two lists of lines and writes their differences as hunks. The equal lines at both ends
 * are set aside, and a shortest edit script is sought for the rest. The result is one sequence of
 * ops, each standing for a line kept, removed or added. From it come the positions in both texts,
 * and changes close to each other are then written together with their context.
 */
#include "UnifiedDiff.h"

#include <algorithm>
#include <vector>

namespace UnifiedDiff {

namespace {

enum Op : char { Same = ' ', Removed = '-', Added = '+' };

// Myers' shortest edit script for a[0..n) against b[0..m), in order; nothing when it would take
// more than kMaxEdits edits.
std::vector<Op> shortestEdits(const QStringList &a, qsizetype aFrom, qsizetype n, const QStringList &b,
                              qsizetype bFrom, qsizetype m, bool &tooMany)
{
    tooMany = false;
    const qsizetype maxD = std::min<qsizetype>(n + m, kMaxEdits);
    const qsizetype offset = maxD + 1;
    // v[offset + k] is the furthest x reached on diagonal k = x - y. The spare slots let step 0
    // read k = 1 even when maxD is 0, and the zero there starts the walk at x = 0.
    std::vector<qsizetype> v(size_t(2 * maxD + 3), 0);
    std::vector<std::vector<qsizetype>> trace;  // trace[d]: v over k = -d..d after step d
    qsizetype found = -1;
    for (qsizetype d = 0; d <= maxD && found < 0; ++d) {
        for (qsizetype k = -d; k <= d; k += 2) {
            // Coming from k + 1 adds a line of b and leaves x as it is; coming from k - 1 removes
            // a line of a and moves x on by one. The neighbour that stands further is taken, and a
            // tie goes to the removal.
            qsizetype x = (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                              ? v[size_t(offset + k + 1)]
                              : v[size_t(offset + k - 1)] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[aFrom + x] == b[bFrom + y]) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            if (x >= n && y >= m)
                found = d;
        }
        trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
    }
    if (found < 0) {
        tooMany = true;
        return {};
    }
    std::vector<Op> ops;
    qsizetype x = n, y = m;
    for (qsizetype d = found; d > 0; --d) {
        // Going back repeats the choice step d made, so it needs the values as they were after
        // step d - 1. That snapshot starts at diagonal -(d - 1), hence the shift in at. For x
        // against y this yields Added, then Removed; the final reversal puts the removal first.
        const std::vector<qsizetype> &before = trace[size_t(d - 1)];
        auto at = [&](qsizetype k) { return before[size_t(k + d - 1)]; };
        const qsizetype k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const qsizetype prevK = down ? k + 1 : k - 1;
        const qsizetype prevX = at(prevK);
        const qsizetype prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            ops.push_back(Same);
            --x;
            --y;
        }
        ops.push_back(down ? Added : Removed);
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        ops.push_back(Same);
        --x;
        --y;
    }
    std::reverse(ops.begin(), ops.end());
    return ops;
}

std::vector<Op> edits(const QStringList &a, const QStringList &b)
{
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    // The suffix may not reach into the prefix, or a line would count twice: for x against x, x
    // the prefix is 1, the suffix 0, and one line is left to add.
    qsizetype suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
           && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const qsizetype n = a.size() - prefix - suffix, m = b.size() - prefix - suffix;
    bool tooMany = false;
    std::vector<Op> middle = shortestEdits(a, prefix, n, b, prefix, m, tooMany);
    if (tooMany) {
        middle.assign(size_t(n), Removed);
        middle.insert(middle.end(), size_t(m), Added);
    }
    std::vector<Op> ops(size_t(prefix), Same);
    ops.insert(ops.end(), middle.begin(), middle.end());
    ops.insert(ops.end(), size_t(suffix), Same);
    return ops;
}

// "-l,s" as diff writes it: an empty range starts at the line before it, and ",1" is left out.
QString range(qsizetype start, qsizetype count)
{
    // start counts from 0: (4, 3) gives 5,3, (4, 1) gives 5 and (4, 0) gives 4,0.
    const qsizetype first = count == 0 ? start : start + 1;
    return count == 1 ? QString::number(first) : QStringLiteral("%1,%2").arg(first).arg(count);
}

} // namespace

QString of(const QStringList &before, const QStringList &after, const QString &beforeLabel,
           const QString &afterLabel, int context)
{
    const std::vector<Op> ops = edits(before, after);
    const qsizetype total = qsizetype(ops.size());
    // Where each op stands in the two texts.
    std::vector<qsizetype> oldAt(size_t(total) + 1), newAt(size_t(total) + 1);
    // The extra entry after the last op lets a hunk's line counts be taken as differences, even at
    // the end of the texts.
    for (qsizetype i = 0; i < total; ++i) {
        oldAt[size_t(i + 1)] = oldAt[size_t(i)] + (ops[size_t(i)] != Added ? 1 : 0);
        newAt[size_t(i + 1)] = newAt[size_t(i)] + (ops[size_t(i)] != Removed ? 1 : 0);
    }

    QString out;
    qsizetype i = 0;
    while (i < total) {
        while (i < total && ops[size_t(i)] == Same)
            ++i;
        if (i == total)
            break;
        const qsizetype start = std::max<qsizetype>(0, i - context);
        qsizetype last = i;  // the hunk's last change
        qsizetype j = i;
        while (j < total) {
            if (ops[size_t(j)] != Same) {
                last = j++;
                continue;
            }
            qsizetype same = j;
            while (same < total && ops[size_t(same)] == Same)
                ++same;
            // Changes with at most 2 * context equal lines between them share a hunk, so hunks
            // never overlap. With context 3, changes at ops 10 and 17 join; with changes at 10 and
            // 18, the first hunk ends before op 14 and the next starts at 15.
            if (same == total || same - j > 2 * context)
                break;
            j = same;
        }
        const qsizetype end = std::min(total, last + 1 + context);
        if (out.isEmpty())
            out = QStringLiteral("--- %1\n+++ %2\n").arg(beforeLabel, afterLabel);
        out += QStringLiteral("@@ -%1 +%2 @@\n")
                   .arg(range(oldAt[size_t(start)], oldAt[size_t(end)] - oldAt[size_t(start)]),
                        range(newAt[size_t(start)], newAt[size_t(end)] - newAt[size_t(start)]));
        for (qsizetype k = start; k < end; ++k) {
            const Op op = ops[size_t(k)];
            out += QChar(QLatin1Char(char(op)));
            out += op == Added ? after[newAt[size_t(k)]] : before[oldAt[size_t(k)]];
            out += u'\n';
        }
        i = end;
    }
    return out;
}

} // namespace UnifiedDiff
