#pragma once

#include <QString>
#include <QStringList>

// The difference of two texts' lines in the unified format of diff -u (three lines of context).
namespace UnifiedDiff {

// Texts that differ in so many places that working out the shortest difference would cost more
// than it shows are given as all lines removed and all added.
constexpr int kMaxEdits = 1000;

// Headed "--- beforeLabel" and "+++ afterLabel"; empty when the lines are equal.
QString of(const QStringList &before, const QStringList &after, const QString &beforeLabel,
           const QString &afterLabel, int context = 3);

} // namespace UnifiedDiff
