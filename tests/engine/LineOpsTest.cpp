/*
 * Exercises the operations that delete lines from a box: dropping repeated lines, and dropping the
 * lines that also occur in a file. The duplicate tests run on boxes filled in memory. The file
 * tests write raw bytes into a temporary directory through a shared fixture, pass the path to
 * RemoveLinesFromFile and compare what is left, so line breaks, encodings and a file that cannot
 * be opened are covered too.
 */
#include "Box.h"
#include "EngineError.h"
#include "LineOps.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList removeDuplicates(const QStringList &lines, bool fold)
{
    MemoryBox box(0, lines);
    fold ? RemoveDuplicateLinesIgnoreCase(box) : RemoveDuplicateLines(box);
    return box.lines();
}

TEST(LineOps, DuplicateRemovalKeepsFirstOccurrencesInOrder)
{
    const QString aUml = QString::fromUtf8("\u00e4"), AUml = QString::fromUtf8("\u00c4");
    const struct {
        QStringList in, exact, folded;
    } cases[] = {
        {{"a", "", "A", "a", "", "b"}, {"a", "", "A", "b"}, {"a", "", "b"}},
        {{"x", "x "}, {"x", "x "}, {"x", "x "}},
        {{AUml, aUml}, {AUml, aUml}, {AUml, aUml}},
        {{}, {}, {}},
        {{"one"}, {"one"}, {"one"}},
        {{"c", "b", "c", "a", "b"}, {"c", "b", "a"}, {"c", "b", "a"}},
        {{"a", "A", "b", "a"}, {"a", "A", "b"}, {"a", "b"}},
        {{"HTTP://X", "http://x", "http://X"}, {"HTTP://X", "http://x", "http://X"}, {"HTTP://X"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(removeDuplicates(c.in, false), c.exact) << c.in.join('|').toStdString();
        EXPECT_EQ(removeDuplicates(c.in, true), c.folded) << c.in.join('|').toStdString();
    }
}

class LinesFromFile : public ::testing::Test {
protected:
    QString write(const QByteArray &bytes)
    {
        // The counter gives each call a new name, so a test can write several files without
        // overwriting one.
        const QString path = dir.filePath(QString("f%1.txt").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // f closes when it goes out of scope, so the bytes are flushed before the caller reads the
        // path.
        return path;
    }
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(LinesFromFile, DeletesEveryMatchingResultLineUnderTheChosenComparison)
{
    // Both spellings of a and b are present: a file with "a" and "b" takes two lines in the exact
    // comparison and four in the folded one.
    const QStringList result = {"a", "B", "c", "b", "A", "", "d"};
    const struct {
        QByteArray file;
        bool caseSignificant;
        QStringList left;
    } cases[] = {
        {"a\r\nb\r\n", true, {"B", "c", "A", "", "d"}},
        {"a\r\nb\r\n", false, {"c", "", "d"}},
        {"\r\n\r\nx", true, {"a", "B", "c", "b", "A", "d"}},  // an empty line matches the empty line
        {"", true, result},
        {"\r\n", false, result},  // only a line break: nothing to compare
        {"a ", false, result},
        {"c\rd\ne", true, {"a", "B", "b", "A", ""}},
    };
    for (const auto &c : cases) {
        MemoryBox box(0, result);
        RemoveLinesFromFile(box, write(c.file), c.caseSignificant);
        EXPECT_EQ(box.lines(), c.left) << c.file.toStdString();
    }
}

TEST_F(LinesFromFile, Utf16AndAnsiFilesYieldTheSameLines)
{
    const QString umlaut = QString::fromUtf8("M\u00fcller");
    const QStringList result = {umlaut, "keep", "plain"};
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    for (QChar c : umlaut + "\r\nplain\r\n") {
        // UTF-16LE puts the low byte first: U+00FC becomes FC 00 here and 00 FC in the big-endian
        // array below.
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    // There is no byte order mark here, and FC followed by "l" is not valid UTF-8, so the reader
    // has to fall back to the ANSI reading.
    const QByteArray ansi("M\xFCller\r\nplain\r\n");
    const QByteArray utf8bom("\xEF\xBB\xBFM\xC3\xBCller\nplain");
    for (const QByteArray &bytes : {utf16le, utf16be, ansi, utf8bom}) {
        MemoryBox box(0, result);
        RemoveLinesFromFile(box, write(bytes), true);
        // "keep" stands alone only if the umlaut line was decoded correctly; "plain" by itself
        // would match in any ASCII-compatible reading.
        EXPECT_EQ(box.lines(), QStringList{"keep"});
    }
}

TEST_F(LinesFromFile, AMissingFileFailsNamingItAndLeavesTheBox)
{
    MemoryBox box(0, {"a"});
    const QString missing = dir.filePath("nope.txt");
    try {
        RemoveLinesFromFile(box, missing, false);
        FAIL() << "no error";
    } catch (const EngineError &e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.what();
    }
    // The failure has to come before the first deletion, so the caller's lines survive it.
    EXPECT_EQ(box.lines(), QStringList{"a"});
}

} // namespace
