// Which encoding a document is read in, and the text it gives: the order of the clues (byte-order
// mark, header, meta) and labels read as browsers read them.

#include "DocumentCharset.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. bytes and contentType go into DocumentCharset::decode, encoding and text
// are compared with what comes back, and what only labels the row in the output.
struct CharsetCase {
    const char *what;
    QByteArray bytes;
    QByteArray contentType;
    QByteArray encoding;
    // Rows that leave this empty check the encoding alone, so no row can require that a document
    // decodes to nothing.
    QString text;  // what the document decodes to (checked when not empty)
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// namespace of CharsetCase. Without it a failing row would be printed as the raw bytes of the
// struct.
void PrintTo(const CharsetCase &c, std::ostream *os)
{
    *os << c.what;
}

class DocumentCharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(DocumentCharsetTest, FindsTheEncodingAndDecodes)
{
    const CharsetCase &c = GetParam();
    const DocumentCharset::Decoded d = DocumentCharset::decode(c.bytes, c.contentType);
    EXPECT_EQ(d.encoding, c.encoding);
    if (!c.text.isEmpty()) {
        EXPECT_EQ(d.text, c.text);
    }
}

// The literal is split after \xdf because a hex escape takes every hex digit that follows, and the
// "e" is one. The byte 0x80 tells windows-1252, where it is the euro sign, from true ISO-8859-1,
// where it is a control character.
const QByteArray kUmlautsCp1252 = "Gr\xfc\xdf" "e \x80";
const QString kUmlauts = QStringLiteral("Grüße €");

// Rows whose bytes hold a NUL pass the length 6, since a QByteArray made from a plain literal ends
// at the first NUL. The tests are named by index because the descriptions contain blanks and
// punctuation, which GoogleTest does not accept in names. A row inserted in the middle therefore
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Clues, DocumentCharsetTest,
    testing::Values(
        CharsetCase{"header", kUmlautsCp1252, "text/html; charset=windows-1252", "windows-1252", kUmlauts},
        CharsetCase{"header label in capitals and quotes", kUmlautsCp1252, "text/html; Charset=\"ISO-8859-1\"",
                    "windows-1252", kUmlauts},  // latin1 labels mean windows-1252: 0x80 is the euro sign
        CharsetCase{"nothing declared: windows-1252", kUmlautsCp1252, "text/html", "windows-1252", kUmlauts},
        CharsetCase{"utf-8 BOM beats the header", "\xEF\xBB\xBF" + kUmlauts.toUtf8(), "text/html; charset=windows-1252",
                    "UTF-8", kUmlauts},
        CharsetCase{"utf-16 LE BOM", QByteArray("\xFF\xFE" "a\0b\0", 6), "", "UTF-16LE", QStringLiteral("ab")},
        CharsetCase{"utf-16 BE BOM", QByteArray("\xFE\xFF\0a\0b", 6), "", "UTF-16BE", QStringLiteral("ab")},
        CharsetCase{"meta charset", "<html><head><meta charset=\"utf-8\">" + kUmlauts.toUtf8(), "text/html", "UTF-8", {}},
        CharsetCase{"meta http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
                    "", "UTF-8", {}},
        CharsetCase{"meta content without http-equiv is no declaration",
                    "<meta content=\"text/html; charset=utf-8\">", "", "windows-1252", {}},
        CharsetCase{"header beats meta", "<meta charset=\"utf-8\">", "text/html; charset=iso-8859-1", "windows-1252", {}},
        CharsetCase{"meta inside a comment is not read", "<!-- <meta charset=\"utf-8\"> --><p>", "", "windows-1252", {}},
        CharsetCase{"meta after 1024 bytes is not read", QByteArray(1100, ' ') + "<meta charset=\"utf-8\">", "",
                    "windows-1252", {}},
        CharsetCase{"meta saying utf-16 means utf-8", "<meta charset=\"utf-16\">", "", "UTF-8", {}},
        CharsetCase{"meta unquoted, other tags first", "<html lang=de><title>x</title><meta charset=koi8-r>", "",
                    "KOI8-R", {}},
        CharsetCase{"unknown label: the next clue", "<meta charset=\"utf-8\">", "text/html; charset=bogus-8", "UTF-8",
                    {}},
        // An alias only ICU knows leads to ISO-8859-1, which browsers read as windows-1252 (the
        // fuzzer's smallest input).
        CharsetCase{"ICU-only alias read as its name", "<meta charset=88591>\x80", "", "windows-1252",
                    QStringLiteral("<meta charset=88591>\u20ac")},
        CharsetCase{"ICU-only alias in the header", "\x80", "text/html; charset=cp367", "windows-1252",
                    QStringLiteral("\u20ac")},
        // Only the first mark is a mark: a second one is text.
        CharsetCase{"utf-8 mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", "", "UTF-8", QStringLiteral("\uFEFFa")},
        CharsetCase{"utf-16 LE mark twice", QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6), "", "UTF-16LE",
                    QStringLiteral("\uFEFFa")},
        CharsetCase{"utf-16 BE mark twice", QByteArray("\xFE\xFF\xFE\xFF\0a", 6), "", "UTF-16BE",
                    QStringLiteral("\uFEFFa")}),
    [](const testing::TestParamInfo<CharsetCase> &info) { return "case" + std::to_string(info.index); });

// An encoding name must survive being looked up as a label: "88591" gives windows-1252, and
// windows-1252 must give itself again. Otherwise a name passed on from one call to the next could
// change the encoding.
TEST(DocumentCharsetLabelTest, TheEncodingFoundNamesItself)
{
    for (const char *label : {"88591", "cp367", "ISO-8859-1", "latin2", "koi8-r", "utf-16", "UTF-8", "shift_jis"}) {
        const QByteArray encoding = DocumentCharset::encodingForLabel(label);
        // Needed beside the next check, which two empty answers would satisfy.
        EXPECT_FALSE(encoding.isEmpty()) << label;
        EXPECT_EQ(DocumentCharset::encodingForLabel(encoding), encoding) << label;
    }
    // The loop accepts any name that leads back to itself; this line pins which one it is.
    EXPECT_EQ(DocumentCharset::encodingForLabel("88591"), "windows-1252");
}

TEST(DocumentCharsetEncodeTest, FormTextInTheDocumentsEncoding)
{
    // Seven characters become seven bytes: ü is 0xFC, ß is 0xDF and the euro sign is 0x80.
    EXPECT_EQ(DocumentCharset::encode(QStringLiteral("Grüße €"), "windows-1252"), QByteArray("Gr\xfc\xdf" "e \x80"));
    // What the encoding lacks is sent as a character reference, as browsers do.
    EXPECT_EQ(DocumentCharset::encode(QStringLiteral("a\u4e2db"), "windows-1252"), QByteArray("a&#20013;b"));
    // UTF-8 has this character, so it comes out as its three bytes and not as the reference
    // &#20013; used above.
    EXPECT_EQ(DocumentCharset::encode(QStringLiteral("\u4e2d"), "UTF-8"), QByteArray("\xe4\xb8\xad"));
}

} // namespace
