#pragma once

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
    QStringList warnings() const;

private:
    struct Site {
        QString robotsUrl;
        QSet<QString> urls;
        QString reason;  // the latest
    };
    std::vector<Site> m_sites;
};
