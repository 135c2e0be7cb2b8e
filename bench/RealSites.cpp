/*
 * Describes documentation sites installed on the machine and copies their served folders
 * elsewhere, so a caller can edit the copy and leave the installed files alone.
 */
#include "RealSites.h"

#include "SiteFolder.h"

#include <QDir>
#include <QFileInfo>

bool RealSite::installed() const
{
    return QFileInfo(QDir(root).filePath(QStringLiteral("index.html"))).exists();
}

bool RealSite::copyTo(const QString &to) const
{
    for (const QString &folder : served) {
        const QString target = folder.isEmpty() ? to : QDir(to).filePath(folder);
        // Only the target's parent is made beforehand: cp -r gives the copy the target's name when
        // that does not exist yet, but would put the folder inside a target that does. An empty
        // name makes the target to itself.
        if (!QDir().mkpath(QFileInfo(target).path()) || !SiteFolder::copy(folder.isEmpty() ? root : QDir(root).filePath(folder), target))
            return false;
    }
    return true;
}

namespace RealSites {

namespace {
const QString kPython = QStringLiteral("/usr/share/doc/python3.11/html");
} // namespace

RealSite pythonTutorial()
{
    return {QStringLiteral("python_tutorial"), QStringLiteral("python3.11-doc"), kPython,
            {QStringLiteral("tutorial"), QStringLiteral("_static")}, QStringLiteral("tutorial/")};
}

RealSite python()
{
    return {QStringLiteral("python"), QStringLiteral("python3.11-doc"), kPython, {QString()}, QString()};
}

RealSite jsoncpp()
{
    return {QStringLiteral("jsoncpp_doxygen"), QStringLiteral("libjsoncpp-doc"), QStringLiteral("/usr/share/doc/libjsoncpp-doc"),
            {QString()}, QString()};
}

} // namespace RealSites
