/*
 * Checks the files written for a finished ChangeReport: a tab-separated table and, when write() is
 * asked for diffs, an HTML page and a file for the entry that has a diff. One report is written
 * three times into the same directory, without diffs, with them and without again, so that
 * leftovers of an earlier call would show. File names and HTML are checked directly on what
 * diffFileName() and html() return.
 */
#include "ChangeReportFiles.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives a marker, so it is not mistaken for an empty one.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Only entries[1] has a diff, and the tests rely on that index. Its address and diff hold
// characters special to HTML, and the last entry's detail holds a tab, the table's own separator.
ChangeReport sample()
{
    ChangeReport r;
    r.firstRun = false;
    // Times are seconds since 1970: 1000 is shown as 00:16:40Z and 1990 as 00:33:10Z.
    r.previousRun = 1000;
    r.thisRun = 2000;
    r.pagesRead = 3;
    r.entries = {
        {ChangeEntry::Kind::New, QStringLiteral("http://h/new.html"), 1990, QString(), QString()},
        {ChangeEntry::Kind::Changed, QStringLiteral("http://h/a.html?x=<1>&y=\"2\""), 1995, QString(),
         QStringLiteral("--- a\n+++ b\n@@ -1 +1 @@\n-<old>\n+new & better\n")},
        {ChangeEntry::Kind::Changed, QStringLiteral("http://h/b.html"), 1996, QStringLiteral("no diff: the last run kept no text"), QString()},
        {ChangeEntry::Kind::Gone, QStringLiteral("http://h/gone.html"), 2000, QStringLiteral("not reached;\tlast read 1970-01-01T00:16:40Z"), QString()},
    };
    return r;
}

TEST(ChangeReportFiles, TheTableListsEachChangeWithWhereItsDiffIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ChangeReport r = sample();
    ChangeReportFiles::write(dir.path(), r, false);
    const QString header = QStringLiteral("kind\taddress\twhen\tdetail\n");
    // %1 is the detail of the entry with a diff: empty without diffs, the diff's path with them.
    // In the last row the tab of the detail has become a space, as it would otherwise start a
    // fifth column.
    const QString rows = QStringLiteral("new\thttp://h/new.html\t1970-01-01T00:33:10Z\t\n"
                                        "changed\thttp://h/a.html?x=<1>&y=\"2\"\t1970-01-01T00:33:15Z\t%1\n"
                                        "changed\thttp://h/b.html\t1970-01-01T00:33:16Z\tno diff: the last run kept no text\n"
                                        "gone\thttp://h/gone.html\t1970-01-01T00:33:20Z\tnot reached; last read 1970-01-01T00:16:40Z\n");
    EXPECT_EQ(fileText(dir.filePath("changes.tsv")), header + rows.arg(QString()));
    EXPECT_FALSE(QFile::exists(dir.filePath("changes.html")));

    // With diffs: the file of each diff, in the table too; an earlier report's diffs go.
    QDir(dir.path()).mkpath("diffs");
    QFile stale(dir.filePath("diffs/stale.diff"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ChangeReportFiles::write(dir.path(), r, true);
    const QString diffFile = ChangeReportFiles::diffFileName(r.entries[1].address);
    EXPECT_EQ(fileText(dir.filePath("changes.tsv")), header + rows.arg(diffFile));
    EXPECT_EQ(fileText(dir.filePath(diffFile)), r.entries[1].diff);
    // mid(6) cuts off "diffs/", since entryList() gives bare names. The exact match also shows
    // that entries without a diff get no file.
    EXPECT_EQ(QDir(dir.filePath("diffs")).entryList(QDir::Files), QStringList{diffFile.mid(6)});
    EXPECT_TRUE(QFile::exists(dir.filePath("changes.html")));

    // Without diffs again: nothing of the last report is left to be taken for this one's.
    ChangeReportFiles::write(dir.path(), r, false);
    // The list is empty for a missing directory too, so write() may remove the directory or just
    // empty it.
    EXPECT_TRUE(QDir(dir.filePath("diffs")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("changes.html")));
}

TEST(ChangeReportFiles, DiffFilesAreNamedReadablyAndApart)
{
    // The scheme goes, and colon, slash, space, question mark and equals sign each become an
    // underscore, while dots stay. Both addresses compared below would thus read h_a_b, so the
    // part after the dash has to differ.
    const QString a = ChangeReportFiles::diffFileName("http://127.0.0.1:8080/usage/quick start.html?x=1");
    EXPECT_TRUE(a.startsWith("diffs/127.0.0.1_8080_usage_quick_start.html_x_1-")) << a.toStdString();
    EXPECT_TRUE(a.endsWith(".diff"));
    // Addresses that read alike still get files of their own.
    EXPECT_NE(ChangeReportFiles::diffFileName("http://h/a?b"), ChangeReportFiles::diffFileName("http://h/a/b"));
    // At most 100 characters: "diffs/", 80 of the readable part, the dash, 8 that tell names
    // apart, and ".diff".
    EXPECT_LE(ChangeReportFiles::diffFileName(QStringLiteral("http://h/") + QString(500, u'x')).size(), 6 + 80 + 1 + 8 + 5);
}

TEST(ChangeReportFiles, TheHtmlPageShowsEverythingEscaped)
{
    const QString page = ChangeReportFiles::html(sample());
    EXPECT_TRUE(page.contains("<title>Changes since 1970-01-01T00:16:40Z</title>"));
    EXPECT_TRUE(page.contains("<h2>New (1)</h2>"));
    EXPECT_TRUE(page.contains("<h2>Changed (2)</h2>"));
    EXPECT_TRUE(page.contains("<h2>Gone (1)</h2>"));
    EXPECT_TRUE(page.contains("<a href=\"http://h/a.html?x=&lt;1&gt;&amp;y=&quot;2&quot;\">")) << page.toStdString();
    // The leading sign of a diff line picks the class and stays inside the span.
    EXPECT_TRUE(page.contains("<span class=\"del\">-&lt;old&gt;</span>"));
    EXPECT_TRUE(page.contains("<span class=\"add\">+new &amp; better</span>"));
    EXPECT_FALSE(page.contains("<old>"));
    EXPECT_TRUE(page.contains("not reached;\tlast read"));

    // firstRun is left at its default, which has to mean a first run; sample() clears it for that
    // reason.
    ChangeReport first;
    first.pagesRead = 12;
    EXPECT_TRUE(ChangeReportFiles::html(first).contains("<p>first run: 12 pages remembered</p>"));
}

} // namespace
