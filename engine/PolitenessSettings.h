#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class QSettings;

// How gently a browser treats the sites it crawls. Everything is off by default, so a script
// runs as written; the window's crawl settings and gleanor-run's options turn it on.
struct PolitenessSettings {
    bool obeyRobots = false;  // robots.txt (RFC 9309) and its Crawl-delay
    int delayMs = 0;          // the least time between two requests to one host; 0 = none
    int perHost = 0;          // requests at once to one host at most; 0 = only --parallel's limit
    QString userAgent;        // empty: the browser's usual text naming this program and its version

    bool paced() const { return delayMs > 0 || perHost > 0 || obeyRobots; }
    friend bool operator==(const PolitenessSettings &a, const PolitenessSettings &b)
    {
        return a.obeyRobots == b.obeyRobots && a.delayMs == b.delayMs && a.perHost == b.perHost
               && a.userAgent == b.userAgent;
    }
};

// Whether robots.txt lets a crawler request an address: Pending while the site's robots.txt is
// being fetched.
enum class RobotsVerdict { Allowed, Refused, Pending };

// What a browser says its name is.
namespace ProductName {
// "Gleanor/<version>", for the User-Agent and the robots.txt groups.
QByteArray withVersion();
// The User-Agent to send: settings.userAgent, or engineText with withVersion() added.
QByteArray userAgent(const PolitenessSettings &settings, const QByteArray &engineText);
// The names robots.txt groups are matched against: "Gleanor", and the first product of a
// User-Agent the user chose, unless it is the "Mozilla" every browser claims.
QByteArrayList robotsTokens(const PolitenessSettings &settings);
} // namespace ProductName

// The window keeps the settings between sessions under these QSettings keys.
namespace PolitenessKeys {
inline const QString obeyRobots = QStringLiteral("crawl/obeyRobots");
inline const QString delayMs = QStringLiteral("crawl/delayMs");
inline const QString perHost = QStringLiteral("crawl/perHost");
inline const QString userAgent = QStringLiteral("crawl/userAgent");
} // namespace PolitenessKeys
PolitenessSettings readPoliteness(const QSettings &store);
void writePoliteness(QSettings &store, const PolitenessSettings &settings);
