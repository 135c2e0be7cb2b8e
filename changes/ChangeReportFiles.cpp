/*
 * Renders a report as a tab-separated table and as an HTML page, and writes them to a folder with
 * one file per diff. The table and write() both take a diff's name from diffFileName(), so the
 * name in the detail column is that of the file written. write() first clears the old diffs, then
 * writes the new ones and the page, and the table last, so a new table names only diffs already in
 * place.
 */
#include "ChangeReportFiles.h"

#include "EngineError.h"
#include "TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace ChangeReportFiles {

namespace {

// A tab or line break inside a value would add a column or a row, so each becomes a blank and a
// line keeps its four columns.
QString field(QString text)
{
    return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

QString tsv(const ChangeReport &report, bool withDiffs)
{
    QString out = QStringLiteral("kind\taddress\twhen\tdetail\n");
    for (const ChangeEntry &e : report.entries) {
        // The column serves two purposes: the diff's file name where there is a diff and diffs are
        // wanted, otherwise the entry's own detail, such as why a page is gone.
        const QString detail = withDiffs && !e.diff.isEmpty() ? diffFileName(e.address) : e.detail;
        out += ChangeReport::kindName(e.kind) + u'\t' + field(e.address) + u'\t' + ChangeReport::timeText(e.when)
               + u'\t' + field(detail) + u'\n';
    }
    return out;
}

QString diffHtml(const QString &diff)
{
    QString out;
    // Skipping empty parts drops the piece after a final line break, which would show as an empty
    // line.
    for (const QString &line : diff.split(u'\n', Qt::SkipEmptyParts)) {
        // The order of the tests matters: "+++" and "---" also start with a single sign, so they
        // are tested first, or file headers would be coloured as added and removed lines.
        const char *cls = line.startsWith(QLatin1String("@@"))    ? "hunk"
                          : line.startsWith(QLatin1String("+++")) ? "file"
                          : line.startsWith(QLatin1String("---")) ? "file"
                          : line.startsWith(u'+')                 ? "add"
                          : line.startsWith(u'-')                 ? "del"
                                                                  : "same";
        out += QStringLiteral("<span class=\"%1\">%2</span>\n").arg(QLatin1String(cls), line.toHtmlEscaped());
    }
    return out;
}

QString link(const QString &address)
{
    // The escaping covers double quotes as well, so the same string serves inside the href
    // attribute and as the visible text.
    const QString escaped = address.toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped);
}

} // namespace

QString diffFileName(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:/*"));
    // A whole run of other characters becomes one underscore: "a/b?x=1" turns into "a_b_x_1".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]+"));
    QString readable = address;
    readable.remove(scheme).replace(unsafe, QStringLiteral("_"));
    // Bounds the length of the file name, as an address can be longer than a file system allows
    // for one.
    readable = readable.left(80);
    // Taken from the full address, before replacing and cutting. It tells apart addresses whose
    // readable parts come out alike, such as "a/b" and "a?b", and stays the same from report to
    // report.
    const QByteArray hash = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QStringLiteral("diffs/%1-%2.diff").arg(readable, QString::fromLatin1(hash));
}

QString html(const ChangeReport &report)
{
    const QString title = report.firstRun ? QStringLiteral("Changes: first run")
                                          : QStringLiteral("Changes since %1").arg(ChangeReport::timeText(report.previousRun));
    QString out = QStringLiteral(
                      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                      "<style>\n"
                      "body { font-family: sans-serif; margin: 2em; }\n"
                      "pre { background: #f6f6f6; padding: .5em; overflow-x: auto; }\n"
                      ".add { color: #05650f; background: #e6ffec; } .del { color: #a0111f; background: #ffebe9; }\n"
                      ".hunk { color: #555; } .file { color: #555; font-weight: bold; } .when { color: #555; }\n"
                      "</style>\n</head>\n<body>\n<h1>%1</h1>\n<p>%2</p>\n")
                      .arg(title.toHtmlEscaped(), report.summary().toHtmlEscaped());
    // Appends one kind's section to out, or nothing when the kind has no entries. New and gone
    // pages become list items; changed ones get a heading each, with room for a diff below. The
    // entries keep the report's order.
    auto section = [&](ChangeEntry::Kind kind, const QString &heading) {
        const int n = report.count(kind);
        if (n == 0)
            return;
        out += QStringLiteral("<h2>%1 (%2)</h2>\n").arg(heading).arg(n);
        const bool list = kind != ChangeEntry::Kind::Changed;
        if (list)
            out += QStringLiteral("<ul>\n");
        for (const ChangeEntry &e : report.entries) {
            if (e.kind != kind)
                continue;
            const QString when = QStringLiteral("<span class=\"when\">%1</span>").arg(ChangeReport::timeText(e.when));
            const QString detail = e.detail.isEmpty() ? QString() : QStringLiteral(": ") + e.detail.toHtmlEscaped();
            if (list) {
                // All three values go in with one arg call. In chained calls a "%2F" within the
                // address would be taken for the place of the time.
                out += QStringLiteral("<li>%1 %2%3</li>\n").arg(link(e.address), when, detail);
                continue;
            }
            out += QStringLiteral("<h3>%1</h3>\n<p>%2%3</p>\n").arg(link(e.address), when, detail);
            if (!e.diff.isEmpty())
                out += QStringLiteral("<pre>%1</pre>\n").arg(diffHtml(e.diff));
        }
        if (list)
            out += QStringLiteral("</ul>\n");
    };
    section(ChangeEntry::Kind::New, QStringLiteral("New"));
    section(ChangeEntry::Kind::Changed, QStringLiteral("Changed"));
    section(ChangeEntry::Kind::Gone, QStringLiteral("Gone"));
    return out + QStringLiteral("</body>\n</html>\n");
}

void write(const QString &folder, const ChangeReport &report, bool withDiffs)
{
    QDir dir(folder);
    // mkpath also creates missing parent folders, and succeeds when the folder is there already.
    if (!dir.mkpath(QStringLiteral(".")))
        throw EngineError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
    // Only this report's diffs: a page that changed last time may not have now, and a report
    // without diffs leaves none of an earlier one to be taken for its own.
    QDir diffs(dir.filePath(QStringLiteral("diffs")));
    // Only *.diff files are removed, so other files in the folder stay. If the folder does not
    // exist the list is empty and nothing happens.
    for (const QString &old : diffs.entryList({QStringLiteral("*.diff")}, QDir::Files))
        diffs.remove(old);
    const QString page = dir.filePath(QStringLiteral("changes.html"));
    if (withDiffs) {
        if (!diffs.mkpath(QStringLiteral(".")))
            throw EngineError(QStringLiteral("Cannot create the folder \"%1\"").arg(diffs.path()));
        for (const ChangeEntry &e : report.entries)
            if (!e.diff.isEmpty())
                TextFile::writeAtomically(dir.filePath(diffFileName(e.address)), e.diff.toUtf8());
        TextFile::writeAtomically(page, html(report).toUtf8());
    } else {
        // Without this an earlier report's page would stand beside the new table.
        QFile::remove(page);
    }
    TextFile::writeAtomically(dir.filePath(QStringLiteral("changes.tsv")), tsv(report, withDiffs).toUtf8());
}

} // namespace ChangeReportFiles
