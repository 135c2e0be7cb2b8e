/*
 * Checks unified diffs in two ways: against hunks written out in a table, and by applying a diff
 * to the old text and comparing the outcome with the new one. lines() and diff() let the table
 * write a text as a short string with one word per line. patched() does the applying and reports
 * hunks that do not fit through ok. The random texts come from a fixed seed, so a failing round
 * can be repeated.
 */
#include "QtPrinters.h"
#include "UnifiedDiff.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// SkipEmptyParts turns "" into a text without lines rather than one with a single empty line,
// which the cases from and to "" need.
QStringList lines(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

QString diff(const char *before, const char *after)
{
    return UnifiedDiff::of(lines(before), lines(after), QStringLiteral("old"), QStringLiteral("new"));
}

TEST(UnifiedDiff, HunksAsDiffWritesThem)
{
    // The expected text leaves out the two file lines, which the loop puts in front; an empty one
    // means no output at all, not even those. A count of 1 is not written in a hunk's head, and a
    // side without lines is written as 0,0.
    const struct {
        const char *before, *after, *expected;
    } cases[] = {
        {"a b c", "a b c", ""},
        {"a b c d e f g h", "a b c X e f g h", "@@ -1,7 +1,7 @@\n a\n b\n c\n-d\n+X\n e\n f\n g\n"},
        {"a b", "X a b", "@@ -1,2 +1,3 @@\n+X\n a\n b\n"},
        {"a b", "a b X", "@@ -1,2 +1,3 @@\n a\n b\n+X\n"},
        {"a", "", "@@ -1 +0,0 @@\n-a\n"},
        {"", "a b", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
        // Changes six lines apart share a hunk; seven apart they do not.
        {"x 1 2 3 4 5 6 y", "X 1 2 3 4 5 6 Y", "@@ -1,8 +1,8 @@\n-x\n+X\n 1\n 2\n 3\n 4\n 5\n 6\n-y\n+Y\n"},
        {"x 1 2 3 4 5 6 7 y", "X 1 2 3 4 5 6 7 Y",
         "@@ -1,4 +1,4 @@\n-x\n+X\n 1\n 2\n 3\n@@ -6,4 +6,4 @@\n 5\n 6\n 7\n-y\n+Y\n"},
    };
    for (const auto &c : cases) {
        const QString expected = *c.expected ? QStringLiteral("--- old\n+++ new\n") + QString::fromUtf8(c.expected)
                                             : QString();
        EXPECT_EQ(diff(c.before, c.after), expected) << c.before << " -> " << c.after;
    }
}

// Applies a unified diff to before, as patch would; the hunks' line numbers are checked on the way.
QStringList patched(const QStringList &before, const QString &diff, bool &ok)
{
    // Groups 1 and 2 are the old start and count, 3 and 4 the new ones. A missing count means 1.
    static const QRegularExpression header(QStringLiteral(R"(^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@$)"));
    ok = true;
    QStringList out;
    qsizetype at = 0;  // next line of before to copy
    // Dropping empty parts loses no text line, since even an empty line has its marker character
    // in the diff.
    const QStringList rows = diff.split(u'\n', Qt::SkipEmptyParts);
    // Rows 0 and 1 are the --- and +++ lines.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QString &row = rows[i];
        const QRegularExpressionMatch m = header.match(row);
        if (m.hasMatch()) {
            const qsizetype start = m.captured(1).toLongLong(), count = m.captured(2).isEmpty() ? 1 : m.captured(2).toLongLong();
            // Line numbers begin at 1, so a start of 4 is index 3. With a count of 0 the start
            // names the line after which to insert: for "-2,0" two lines are copied first, so the
            // number is used as it is.
            const qsizetype from = count == 0 ? start : start - 1;
            // The hunk would begin inside lines already used up by an earlier one.
            if (from < at) {
                ok = false;
                return {};
            }
            while (at < from)
                out.append(before[at++]);
            // The lines written so far must agree with the new side's start: "+6,4" needs five
            // lines before it, while with a count of 0 the start is itself that number.
            if (out.size() != (m.captured(4) == u"0" ? m.captured(3).toLongLong() : m.captured(3).toLongLong() - 1))
                ok = false;
            continue;
        }
        const QString text = row.mid(1);
        if (row.startsWith(u'+')) {
            out.append(text);
        } else {
            // Removed and unchanged rows must match the old text at this place. Added rows use up
            // no old line.
            if (at >= before.size() || before[at] != text)
                ok = false;
            ++at;
            if (row.startsWith(u' '))
                out.append(text);
        }
    }
    while (at < before.size())
        out.append(before[at++]);
    return out;
}

TEST(UnifiedDiff, PatchingTheOldTextWithTheDiffGivesTheNewOne)
{
    QRandomGenerator random(2024);
    auto text = [&](int maxLines) {
        QStringList l;
        const int n = int(random.bounded(maxLines + 1));
        for (int i = 0; i < n; ++i)
            l.append(QString(QChar(u'a' + random.bounded(4))));  // few distinct lines: many equal runs
        return l;
    };
    for (int round = 0; round < 300; ++round) {
        const QStringList before = text(30);
        QStringList after = before;
        // Makes up to five edits. When at equals the size there is nothing to remove, so the line
        // is appended. Inserted letters go up to e, which the first text never has, so some lines
        // are wholly new.
        for (int edits = int(random.bounded(6)); edits > 0; --edits) {
            const int at = int(random.bounded(after.size() + 1));
            if (random.bounded(2) && at < after.size())
                after.removeAt(at);
            else
                after.insert(at, QString(QChar(u'a' + random.bounded(5))));
        }
        const QString d = UnifiedDiff::of(before, after, QStringLiteral("a"), QStringLiteral("b"), int(random.bounded(4)));
        // There may be no edits, or they may cancel each other out. The diff is then empty and has
        // no file lines for patched() to pass over.
        if (before == after) {
            EXPECT_TRUE(d.isEmpty());
            continue;
        }
        bool ok = false;
        EXPECT_EQ(patched(before, d, ok), after) << d.toStdString();
        EXPECT_TRUE(ok) << d.toStdString();
    }
}

TEST(UnifiedDiff, TextsTooDifferentAreAllRemovedAndAllAdded)
{
    QStringList before, after;
    // Apart from the shared first line nothing matches, so a full diff would take kMaxEdits
    // removals and as many additions, twice the limit.
    for (int i = 0; i < UnifiedDiff::kMaxEdits; ++i) {
        before.append(QStringLiteral("old %1").arg(i));
        after.append(QStringLiteral("new %1").arg(i));
    }
    before.prepend(QStringLiteral("same"));
    after.prepend(QStringLiteral("same"));
    const QStringList rows = UnifiedDiff::of(before, after, QStringLiteral("a"), QStringLiteral("b")).split(u'\n');
    // Rows 0 and 1 are the file lines, row 2 the hunk's head and row 3 the shared line. The
    // removed lines start at row 4 and the added ones follow kMaxEdits rows later.
    EXPECT_EQ(rows.mid(2, 2), (QStringList{QStringLiteral("@@ -1,%1 +1,%1 @@").arg(before.size()), QStringLiteral(" same")}));
    EXPECT_EQ(rows.value(4), QStringLiteral("-old 0"));
    EXPECT_EQ(rows.value(4 + UnifiedDiff::kMaxEdits), QStringLiteral("+new 0"));
    bool ok = false;
    EXPECT_EQ(patched(before, rows.join(u'\n'), ok), after);
    EXPECT_TRUE(ok);
}

} // namespace
