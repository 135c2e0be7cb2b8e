#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Real documentation sites as Debian's packages install them, whose pages' scripts add to them
// after the load, for checking the change watch against them (tests/apps/RealSiteChangesTest and
// bench/SettleBench): Python's documentation, whose jQuery ready handler puts a copy button
// (">>>") on each interactive example, and a Doxygen site, whose menu a jQuery ready handler
// builds.
struct RealSite {
    QString name;
    QString package;      // that installs it (scripts/install-deps.sh --tests)
    QString root;         // where it installs it
    QStringList served;   // the folders of root copied and served; an empty name: the whole
    QString slice;        // the part crawled and edited, a folder ending in '/'; empty: the whole

    bool installed() const;
    // Copies what is served into the folder to (made by the copy), symbolic links resolved.
    bool copyTo(const QString &to) const;
};

namespace RealSites {

RealSite pythonTutorial();  // python3.11-doc's tutorial: 17 pages
RealSite python();          // the whole of it: 530 pages
RealSite jsoncpp();         // libjsoncpp-doc (Doxygen): 156 pages

} // namespace RealSites
