/*
 * Splits a follow box among machines that need not exchange anything: a line's shard depends on
 * its host and the count alone, so equal counts give equal splits.
 */
#include "Shard.h"

#include "Box.h"
#include "Crc32.h"
#include "NavigationKind.h"

#include <QRegularExpression>

bool parseShard(const QString &text, Shard &shard, QString &error)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,9})\\s*/\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    // Text that does not match leaves 0 and fails the range check; nine digits always fit an int.
    const int index = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int count = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (index < 1 || index > count) {
        error = QStringLiteral("--shard wants I/N with 1 <= I <= N, not \"%1\"").arg(text);
        return false;
    }
    shard = Shard{index, count};
    return true;
}

QString shardHost(const QString &line)
{
    // EncodeUnicode keeps the ASCII form, whichever form the line wrote the name in.
    return navigationTarget(line).host(QUrl::EncodeUnicode).toLower();
}

int shardOfLine(const QString &line, int count)
{
    const QByteArray host = shardHost(line).toUtf8();
    const quint32 crc = UpdateCrc32(0xFFFFFFFFu, host.constData(), host.size()) ^ 0xFFFFFFFFu;
    // The count must be at least 1, as parseShard ensures. CRC 10 with count 4 gives 2 + 1 = shard
    // 3.
    return int(crc % quint32(count)) + 1;
}

int keepShard(Box &box, const Shard &shard)
{
    QStringList kept;
    for (const QString &line : box.lines())
        if (shardOfLine(line, shard.count) == shard.index)
            kept.append(line);
    box.setLines(kept);
    return int(kept.size());
}
