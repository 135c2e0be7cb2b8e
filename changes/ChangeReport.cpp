/*
 * Puts a finished report into words: names for the kinds, times in UTC and a summary line. The
 * summary draws on the entries and on the flags set by the comparison, so it is right only once
 * the report is filled.
 */
#include "ChangeReport.h"

#include <QDateTime>

int ChangeReport::count(ChangeEntry::Kind kind) const
{
    int n = 0;
    for (const ChangeEntry &e : entries)
        n += e.kind == kind ? 1 : 0;
    return n;
}

QString ChangeReport::kindName(ChangeEntry::Kind kind)
{
    switch (kind) {
    case ChangeEntry::Kind::New: return QStringLiteral("new");
    case ChangeEntry::Kind::Changed: return QStringLiteral("changed");
    case ChangeEntry::Kind::Gone: return QStringLiteral("gone");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind is left out.
    return QString();
}

QString ChangeReport::timeText(qint64 secondsSinceEpoch)
{
    // For example, 0 gives 1970-01-01T00:00:00Z.
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC).toString(Qt::ISODate);
}

QString ChangeReport::summary() const
{
    // Carries its own leading comma, so it fits into both sentences below and vanishes when the
    // count is 0.
    const QString unreadable =
        pagesUnreadable > 0 ? QStringLiteral(", %1 could not be read").arg(pagesUnreadable) : QString();
    if (firstRun)
        return QStringLiteral("first run: %1 pages remembered%2").arg(pagesRead).arg(unreadable);
    // With any entry all three counts are shown, zeros included: one changed page gives "1
    // changed, 0 new, 0 gone".
    QString line = anyChange() ? QStringLiteral("%1 changed, %2 new, %3 gone")
                                     .arg(count(ChangeEntry::Kind::Changed))
                                     .arg(count(ChangeEntry::Kind::New))
                                     .arg(count(ChangeEntry::Kind::Gone))
                               : QStringLiteral("nothing changed");
    line += QStringLiteral(" since %1 (%2 pages read%3)").arg(timeText(previousRun)).arg(pagesRead).arg(unreadable);
    if (startPagesDiffer)
        line += QStringLiteral("; the start pages differ from the last run's, so no page counts as gone");
    if (ignoreChanged)
        line += QStringLiteral("; the ignored parts differ from the last run's, so a page may count as changed "
                               "this once");
    return line;
}
