/*
 * Collects a run's dated lines and signals each one as it is added. An unreadable page becomes an
 * entry at once, while robots.txt refusals are gathered aside until runEnded() adds a line for
 * each site.
 */
#include "RunLog.h"

#include "Browser.h"

#include <algorithm>

RunLog::RunLog(QObject *parent) : QObject(parent) {}

void RunLog::follow(Browser &browser)
{
    // Each call connects anew, so following the same browser twice would log its reports twice.
    // With this as context, the connections end when the log is destroyed.
    connect(&browser, &Browser::pageUnreadable, this, [this](const QString &url, const QString &reason) {
        add(Kind::Warning, QStringLiteral("warning: cannot read %1: %2").arg(url, reason), url);
    });
    connect(&browser, &Browser::refusedByRobots, this,
            [this](const QString &url, const QString &robotsUrl, const QString &reason) {
                m_robots.refused(url, robotsUrl, reason);
            });
}

void RunLog::add(Kind kind, const QString &line, const QString &url)
{
    m_entries.append(Entry{QDateTime::currentDateTime(), kind, line, url});
    // A directly called slot gets a reference into the list, which a later add or clear can
    // invalidate.
    emit added(m_entries.last());
}

void RunLog::clear()
{
    m_entries.clear();
    m_robots = RobotsReport();
    emit cleared();
}

void RunLog::runEnded()
{
    for (const RobotsReport::SiteWarning &site : m_robots.sites())
        add(Kind::Warning, site.warning, site.site);
    // Emptied so that a second call does not repeat the lines.
    m_robots = RobotsReport();
}

int RunLog::warnings() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const Entry &e) { return e.kind == Kind::Warning || e.kind == Kind::Error; }));
}

QString RunLog::text() const
{
    QString text;
    for (const Entry &e : m_entries)
        text += e.time.toString(Qt::ISODate) + u' ' + e.line + u'\n';
    return text;
}
