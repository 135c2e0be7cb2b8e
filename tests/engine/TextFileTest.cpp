// Reading script and list files: the byte-order mark or the bytes themselves choose the
// decoding, every kind of line break ends a line, and what a script file holds reads back.
#include "QtPrinters.h"
#include "TextFile.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFile, DecodesByMarkOrContent)
{
    const QString expected = QString::fromUtf8("Gr\u00fc\u00dfe \u20ac");
    const QByteArray utf8 = expected.toUtf8();
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    for (QChar c : expected) {
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const QByteArray cp1252("Gr\xFC\xDF" "e \x80");
    EXPECT_EQ(TextFile::decode("\xEF\xBB\xBF" + utf8), expected);
    EXPECT_EQ(TextFile::decode(utf8), expected);
    EXPECT_EQ(TextFile::decode(utf16le), expected);
    EXPECT_EQ(TextFile::decode(utf16be), expected);
    EXPECT_EQ(TextFile::decode(cp1252), expected);
}

TEST(TextFile, SplitsAtEveryKindOfLineBreak)
{
    EXPECT_EQ(TextFile::splitLines("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(TextFile::splitLines("a\r\n"), (QStringList{"a"}));
    EXPECT_EQ(TextFile::splitLines("a\n\nb\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(TextFile::splitLines(""), QStringList{});
    EXPECT_EQ(TextFile::splitLines("\n"), (QStringList{""}));
}

// Only the first mark is a mark: a U+FEFF after it is text (a list saved twice with a mark, a
// zero-width no-break space at the start of a line), and a script keeps it when written and read.
TEST(TextFile, ACharacterFEFFAfterTheMarkIsKept)
{
    const QString text = QStringLiteral("\uFEFFa");
    EXPECT_EQ(TextFile::decode("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), text);
    EXPECT_EQ(TextFile::decode(QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6)), text);
    EXPECT_EQ(TextFile::decode(QByteArray("\xFE\xFF\xFE\xFF\0a", 6)), text);
    // The fuzzer's smallest input: a UTF-16 file holding only the character.
    const QStringList lines = TextFile::splitLines(TextFile::decode("\xFE\xFF\xFE\xFF"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("\uFEFF")});
    EXPECT_EQ(TextFile::splitLines(TextFile::decode(TextFile::encodeScript(lines))), lines);
}

} // namespace
