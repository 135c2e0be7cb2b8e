/*
 * Names a script's store by a hash of its lines and start key, so the same pair gives the same
 * name.
 */
#include "ScriptHistory.h"

#include "CommandLine.h"
#include "TextFold.h"

#include <QCryptographicHash>

namespace ScriptHistory {

namespace {

// A change-watch line without the checksum the run stores in it.
QString withoutStoredChecksum(const QString &line)
{
    if (!asciiFoldContains(line, QStringLiteral("checkifwebsitechange")))
        return line;
    const qsizetype quote = line.indexOf(u'"');
    // Keeps the line through its first quote and adds the first parameter; a line without a quote
    // stays whole.
    return quote < 0 ? line : line.left(quote + 1) + CommandLine::firstParameter(line);
}

} // namespace

QString storeName(const QStringList &scriptLines, const QString &startKey)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &line : scriptLines) {
        hash.addData(withoutStoredChecksum(line).toUtf8());
        hash.addData(QByteArrayView("\n"));
    }
    // The length is given because the zero byte would otherwise end the literal; it parts the
    // script from the key.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(startKey.toUtf8());
    // 20 hex digits are the first 80 of SHA-1's 160 bits.
    return QString::fromLatin1(hash.result().toHex().left(20)) + QStringLiteral(".store");
}

} // namespace ScriptHistory
