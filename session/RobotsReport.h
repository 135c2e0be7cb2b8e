#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// What robots.txt kept a run from, told once per site when the run ends: how many addresses
// and why.
class RobotsReport {
public:
    // One Refused verdict (the engine may ask about one address many times).
    void refused(const QString &url, const QString &robotsUrl, const QString &reason);
    // A warning line per site, in the order the sites first refused.
    struct SiteWarning {
        QString site;     // scheme, host and port
        QString warning;  // "warning: N addresses of SITE not visited: reason"
    };
    QList<SiteWarning> sites() const;
    QStringList warnings() const;

private:
    struct Site {
        QString robotsUrl;
        QSet<QString> urls;
        QString reason;  // the latest
    };
    std::vector<Site> m_sites;
};
