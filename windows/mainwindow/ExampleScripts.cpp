/*
 * Looks for the examples in two candidate folders, in a fixed order: folder picks one to open,
 * contains tests a file against both.
 */
#include "ExampleScripts.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Beside the program first: a build folder's copy wins over an installed one.
QStringList candidates(const QString &programFolder)
{
    const QDir dir(programFolder);
    return {QDir::cleanPath(dir.filePath(QStringLiteral("Scripts"))),
            QDir::cleanPath(dir.filePath(QStringLiteral(GLEANOR_INSTALLED_SCRIPTS)))};
}

} // namespace

namespace ExampleScripts {

QString folder(const QString &programFolder)
{
    const QStringList places = candidates(programFolder);
    for (const QString &place : places)
        if (QFileInfo(place).isDir())
            return place;
    return places.first();
}

bool contains(const QString &programFolder, const QString &file)
{
    // Canonical paths resolve symbolic links and "..", so both sides compare alike; a folder that
    // does not exist gives an empty path.
    const QString fileFolder = QFileInfo(file).absoluteDir().canonicalPath();
    if (fileFolder.isEmpty())
        return false;
    for (const QString &place : candidates(programFolder)) {
        const QString examples = QFileInfo(place).canonicalFilePath();
        // The added slash keeps /a/Scripts2 from passing as a subfolder of /a/Scripts.
        if (!examples.isEmpty() && (fileFolder == examples || fileFolder.startsWith(examples + u'/')))
            return true;
    }
    return false;
}

} // namespace ExampleScripts
