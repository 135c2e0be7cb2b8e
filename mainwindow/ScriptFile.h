#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How a script is written: UTF-8 with a byte-order mark, every line ended by CR LF, so the
// original Windows program reads it too and it loads back into exactly the same lines.
namespace ScriptFile {

QByteArray encode(const QStringList &lines);
// Throws EngineError naming the file when it cannot be written; the old file then stays.
void save(const QString &path, const QStringList &lines);

} // namespace ScriptFile
