// The decoder of script and list files, on every byte sequence: the byte-order mark or the
// validity of UTF-8 picks the reading, each reading gives exactly the characters its encoding
// says, the line split keeps every character but the breaks, and lines written as a script
// file read back the same.
#include "FuzzInput.h"
#include "TextFile.h"

using FuzzInput::check;

namespace {

QString normalizedBreaks(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

void checkUtf16(const QString &text, const QByteArray &bytes, bool bigEndian)
{
    check(text.size() == (bytes.size() - 2) / 2, "UTF-16 gives one character per two bytes");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 + 2 * i]);
        const auto b = static_cast<unsigned char>(bytes[3 + 2 * i]);
        const char16_t unit = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
        check(text[i].unicode() == unit, "a UTF-16 code unit is not read as it stands");
    }
}

void checkDecode(const QByteArray &bytes, const QString &text)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // A character put before them keeps a U+FEFF that follows the mark from being taken for a second one.
        check(text == QString::fromUtf8("a" + bytes.mid(3)).mid(1), "UTF-8 after its mark is not read as UTF-8");
    } else if (bytes.startsWith("\xFF\xFE")) {
        checkUtf16(text, bytes, false);
    } else if (bytes.startsWith("\xFE\xFF")) {
        checkUtf16(text, bytes, true);
    } else if (QString::fromUtf8(bytes).toUtf8() == bytes) {
        check(text == QString::fromUtf8(bytes), "valid UTF-8 is not read as UTF-8");
    } else {
        check(text.size() == bytes.size(), "Windows-1252 gives one character per byte");
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80 || b >= 0xA0)
                check(text[i].unicode() == b, "a byte outside 80-9F is not its own character");
        }
    }
}

void checkSplit(const QString &text, const QStringList &lines)
{
    QString expected = normalizedBreaks(text);
    if (expected.endsWith(u'\n'))
        expected.chop(1);
    check(lines.join(u'\n') == expected, "the lines do not join back to the text");
    for (const QString &line : lines)
        check(!line.contains(u'\r') && !line.contains(u'\n'), "a line holds a line break");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    const QString text = TextFile::decode(bytes);
    checkDecode(bytes, text);

    const QStringList lines = TextFile::splitLines(text);
    checkSplit(text, lines);

    // Only text that UTF-8 can hold survives a script file: lone surrogates cannot.
    if (text.isValidUtf16()) {
        const QByteArray script = TextFile::encodeScript(lines);
        check(TextFile::splitLines(TextFile::decode(script)) == lines, "lines written as a script read back changed");
    }
    return 0;
}
