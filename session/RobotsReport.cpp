/*
 * Gathers refusals by robots.txt address in a vector, which keeps the order of first refusal, and
 * makes one warning of each site.
 */
#include "RobotsReport.h"

#include <algorithm>

void RobotsReport::refused(const QString &url, const QString &robotsUrl, const QString &reason)
{
    auto it = std::find_if(m_sites.begin(), m_sites.end(), [&](const Site &s) { return s.robotsUrl == robotsUrl; });
    if (it == m_sites.end())
        it = m_sites.insert(m_sites.end(), Site{robotsUrl, {}, {}});
    // Being a set, it counts an address once however often it is refused.
    it->urls.insert(url);
    it->reason = reason;
}

QList<RobotsReport::SiteWarning> RobotsReport::sites() const
{
    QList<SiteWarning> told;
    for (const Site &s : m_sites) {
        QString site = s.robotsUrl;
        // The suffix is 11 characters long, its slash included.
        if (site.endsWith(QLatin1String("/robots.txt")))
            site.chop(11);
        const qsizetype n = s.urls.size();
        // The last three texts go in through one arg() call, so a "%3" inside an address or reason
        // is not taken for a placeholder.
        told.append({site, QStringLiteral("warning: %1 %2 of %3 not visited: %4")
                               .arg(n)
                               .arg(n == 1 ? QStringLiteral("address") : QStringLiteral("addresses"), site, s.reason)});
    }
    return told;
}

QStringList RobotsReport::warnings() const
{
    QStringList lines;
    for (const SiteWarning &s : sites())
        lines.append(s.warning);
    return lines;
}
