/*
 * Turns the bytes of script and list files into text and lines, and puts script bytes back on
 * disk. Reading goes from readLines to readText, which loads the whole file, then to decode, which
 * settles on one decoder, and last to splitLines. Failing file access surfaces as EngineError,
 * whereas malformed bytes raise nothing.
 */
#include "TextFile.h"

#include "EngineError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace TextFile {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned codes map to themselves.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, 0x80 would be negative and miss the table's range; the cast keeps
        // b within 0-255.
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        p[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

QString decodeUtf8(QByteArrayView bytes)
{
    // QString::fromUtf8 and a default decoder drop a leading U+FEFF as a second mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

namespace {

QString decodeUtf16(const QByteArray &bytes, qsizetype from, bool bigEndian)
{
    // The division drops an odd last byte: 7 bytes with from at 2 give 2 units.
    const qsizetype units = (bytes.size() - from) / 2;
    QString out(units, Qt::Uninitialized);
    QChar *p = out.data();
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData() + from);
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned hi = bigEndian ? b[2 * i] : b[2 * i + 1];
        const unsigned lo = bigEndian ? b[2 * i + 1] : b[2 * i];
        p[i] = QChar(char16_t((hi << 8) | lo));
    }
    return out;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    // The marks are tested before the UTF-8 trial because FF and FE never occur in valid UTF-8: a
    // UTF-16 file would end up as Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeUtf8(QByteArrayView(bytes.constData() + 3, bytes.size() - 3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes, 2, true);

    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call, so text ending in a lone 0xE9 goes to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QString(p + start, i - start));
        // Skips the LF of a pair, so "a\r\nb" gives two lines and not an empty third between them.
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(QString(p + start, n - start));
    return lines;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got; without this test a read that broke off would pass for a
    // shorter file.
    if (file.error() != QFileDevice::NoError)
        throw EngineError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return decode(bytes);
}

QStringList readLines(const QString &path)
{
    QStringList lines = splitLines(readText(path));
    // A file that holds nothing but a line break has no line to offer.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}

// An empty list gives the three mark bytes alone, which readLines turns back into an empty list.
QByteArray encodeScript(const QStringList &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The order matters: commit, which replaces the file at path, is reached once all bytes are
    // written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EngineError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace TextFile
