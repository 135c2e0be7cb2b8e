/*
 * Keeps generated sites of linked pages in a cache folder, one per page count, and returns the
 * folder for the size asked. ensure reuses a site whose marker file matches the current format and
 * size; otherwise it deletes the folder, writes the pages and puts the marker in last. Page
 * content depends only on the page's number and the page count, so a rewritten site is identical.
 */
#include "StaticSite.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <string>

namespace StaticSite {

namespace {

// Raised whenever the pages change, so an old cache is written anew.
constexpr int kFormat = 1;

QString cacheRoot()
{
    const QString configured = qEnvironmentVariable("GLEANOR_BENCH_CACHE");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/gleanor-bench");
}

// The leading slash lets the result serve both as an href and as a suffix to the folder's path.
std::string path(int n)
{
    return n == 0 ? "/index.html" : "/p/" + std::to_string(n) + ".html";
}

std::string pageHtml(int n, int pages)
{
    static const char *const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                         "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et",
                                         "dolore", "magna", "aliqua", "enim", "ad", "minim", "veniam", "quis"};
    constexpr int kWordCount = int(std::size(kWords));
    int links[5], count = 0;
    // Children come first, which makes each page reachable from page 0: page 1 links to 6 to 10,
    // as far as those exist.
    for (int child = 5 * n + 1; child <= 5 * n + 5 && child < pages; ++child)
        links[count++] = child;
    // Tops the links up to five: parent, index, then the next pages, wrapping round at the end. In
    // a site of 10 pages, page 1 has children 6 to 9 and adds its parent 0; page 3 has none and
    // gets 0, 0, 4, 5, 6.
    const int more[] = {n > 0 ? (n - 1) / 5 : 0, 0, (n + 1) % pages, (n + 2) % pages, (n + 3) % pages};
    for (int k = 0; count < 5; ++k)
        links[count++] = more[k];
    const std::string number = std::to_string(n);
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Page " + number +
                       "</title></head>\n<body>\n<h1>Page " + number + "</h1>\n<ul>\n";
    for (int link : links)
        html += "<li><a href=\"" + path(link) + "\">page " + std::to_string(link) + "</a></li>\n";
    html += "</ul>\n<p>Write to <a href=\"mailto:info-" + number + "@bench.test\">info-" + number + "</a>.</p>\n<p>";
    for (int w = 0; w < 120; ++w)
        html += std::string(w ? " " : "") + kWords[(n + w) % kWordCount];
    return html + "</p>\n</body></html>\n";
}

bool write(const QString &dir, int pages)
{
    if (!QDir(dir).mkpath(QStringLiteral("p")))
        return false;
    const std::string root = QDir(dir).absolutePath().toStdString();
    for (int n = 0; n < pages; ++n) {
        std::FILE *file = std::fopen((root + path(n)).c_str(), "wb");
        if (!file)
            return false;
        const std::string html = pageHtml(n, pages);
        const bool written = std::fwrite(html.data(), 1, html.size(), file) == html.size();
        // Output is buffered, so a full disk may show only when the file is closed. The close
        // comes first in the test, so it also happens after a short write.
        if (std::fclose(file) != 0 || !written)
            return false;
    }
    return true;
}

} // namespace

QString pagePath(int n)
{
    return QString::fromStdString(path(n));
}

// Returns an empty string when the site cannot be written. The marker is missing in that case, so
// the next call starts over.
QString ensure(int pages)
{
    const QString dir = cacheRoot() + QStringLiteral("/site-%1").arg(pages);
    const QString marker = dir + QStringLiteral("/.complete");
    const QByteArray stamp = QByteArray::number(kFormat) + ' ' + QByteArray::number(pages);
    QFile done(marker);
    if (done.open(QIODevice::ReadOnly) && done.readAll() == stamp)
        return dir;
    done.close();
    std::printf("  (writing the %d-page site into %s once)\n", pages, qPrintable(dir));
    std::fflush(stdout);
    // Clears out pages of an older format or an unfinished attempt, and the old marker with them.
    QDir(dir).removeRecursively();
    if (!write(dir, pages))
        return QString();
    QFile mark(marker);  // last: a site cut short by a crash is written again
    if (!mark.open(QIODevice::WriteOnly) || mark.write(stamp) != stamp.size())
        return QString();
    return dir;
}

} // namespace StaticSite
