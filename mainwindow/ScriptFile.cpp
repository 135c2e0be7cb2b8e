/*
 * Turns script lines into the bytes of a script file and hands them to an atomic write.
 */
#include "ScriptFile.h"

#include "TextFile.h"

namespace ScriptFile {

QByteArray encode(const QStringList &lines)
{
    // The mark is written even for no lines, so an empty script is three bytes.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void save(const QString &path, const QStringList &lines)
{
    TextFile::writeAtomically(path, encode(lines));
}

} // namespace ScriptFile
