#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading of script and list files: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE;
// without one the bytes are UTF-8 when valid, else Windows-1252. CR LF, CR and LF end a line;
// a final line break adds no empty line.
namespace TextFile {

// Decodes bytes by the rules above.
QString decode(const QByteArray &bytes);

// Decodes UTF-8 bytes; a U+FEFF at their start is a character like any other (the mark, if there
// was one, is already gone), invalid sequences become U+FFFD.
QString decodeUtf8(QByteArrayView bytes);

// Decodes Windows-1252 bytes (every byte maps to a character; the five unassigned codes map to themselves).
QString decodeWindows1252(const QByteArray &bytes);

// Splits text into lines at CR LF, CR and LF; a final break adds no line, empty text gives none.
QStringList splitLines(const QString &text);

// Reads and decodes a whole file, line breaks as they stand; throws EngineError naming the file
// when it cannot be opened or read.
QString readText(const QString &path);

// Reads and splits a file; throws EngineError naming the file when it cannot be opened or read.
QStringList readLines(const QString &path);

// A script file's bytes: UTF-8 with a byte-order mark, every line ended by CR LF (the original
// program reads this too).
QByteArray encodeScript(const QStringList &lines);

// Writes bytes through a temporary file and a rename, so a crash never leaves half a file.
// Throws EngineError naming the file when it cannot be written.
void writeAtomically(const QString &path, const QByteArray &bytes);

} // namespace TextFile
