/*
 * Edits a site held as files and works out which rows a change report should then contain. apply
 * reads the pages into a link graph, picks pages by a fixed hash order, and rewrites the files in
 * steps whose order matters, since later steps read what earlier ones wrote. The Made it returns
 * goes to expectedRows, whose result can be compared with what reportedRows takes from a report.
 * crawlScript and the link graph follow the same rules about which links count, so a change to one
 * needs the same change in the other.
 */
#include "SiteEdits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>

namespace SiteEdits {

namespace {

const QUrl kRoot(QStringLiteral("http://site.invalid/"));

// A file that cannot be opened reads as empty text, just like an empty file.
QString read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write(const QString &path, const QString &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

// Takes a path relative to the site's folder. An underscore at the start of a folder or of the
// file name rules the page out: "_static/a.html" and "b/_c.html" are both left out.
bool crawled(const QString &path)
{
    if (!path.endsWith(QLatin1String(".html")))
        return false;
    for (const QString &part : path.split(u'/'))
        if (part.startsWith(u'_'))
            return false;
    return true;
}

// Group 1 holds the attributes, group 2 the content. The lazy match ends at the first closing tag,
// and the dot matches line breaks because a link's text may run over several lines.
const QRegularExpression &anchorPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(<a\b([^>]*)>(.*?)</a>)"),
                                       QRegularExpression::DotMatchesEverythingOption
                                           | QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The page an href of the page at path leads to, relative to the folder; empty for none.
QString target(const QString &path, const QString &attributes, bool withFragments)
{
    static const QRegularExpression href(QStringLiteral(R"re(\bhref\s*=\s*"([^"]*)")re"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = href.match(attributes);
    if (!m.hasMatch())
        return QString();
    const QString value = m.captured(1);
    // The link graph leaves these out, as the crawl script excludes "#". Taking out links to a
    // removed page passes true, so that links to a part of that page go too.
    if (!withFragments && value.contains(u'#'))
        return QString();
    const QUrl to = kRoot.resolved(QUrl(path)).resolved(QUrl(value));
    if (to.scheme() != kRoot.scheme() || to.host() != kRoot.host())
        return QString();
    return to.path().mid(1);
}

// Paths are relative to dir. A page without links has no entry in links, so look it up with
// value(), which then gives an empty list.
struct Site {
    QString dir;
    QStringList pages;                    // crawled pages, sorted
    QHash<QString, QStringList> links;    // page -> pages it links to (as the crawl follows them)
};

Site readSite(const QString &dir)
{
    Site site{dir, {}, {}};
    QDirIterator it(dir, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(dir).relativeFilePath(it.next());
        if (crawled(path))
            site.pages.append(path);
    }
    // The iterator promises no order; sorting gives the later choice of pages the same starting
    // point each time.
    site.pages.sort();
    const QSet<QString> known(site.pages.cbegin(), site.pages.cend());
    for (const QString &page : std::as_const(site.pages)) {
        QRegularExpressionMatchIterator m = anchorPattern().globalMatch(read(QDir(dir).filePath(page)));
        while (m.hasNext()) {
            const QString to = target(page, m.next().captured(1), false);
            // Links to files that are not crawled pages are dropped here, and so is the empty
            // string target returns for no link. A page linked twice is listed twice, which
            // reachable tolerates.
            if (known.contains(to))
                site.links[page].append(to);
        }
    }
    return site;
}

// Breadth-first walk from start. The page named by without is never entered, so what only it links
// to is missing from the result as well.
QSet<QString> reachable(const Site &site, const QString &start, const QString &without = QString())
{
    QSet<QString> seen{start};
    QStringList queue{start};
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        for (const QString &to : site.links.value(page))
            if (to != without && !seen.contains(to)) {
                seen.insert(to);
                queue.append(to);
            }
    }
    return seen;
}

// Every tag with two or more quoted attributes gets them in the opposite order.
QString reverseAttributes(const QString &html)
{
    // The whole tag must consist of double-quoted attributes; one with a bare or single-quoted
    // attribute does not match and is copied unchanged.
    static const QRegularExpression tag(QStringLiteral(R"(<([a-zA-Z][a-zA-Z0-9]*)((?:\s+[\w:.-]+="[^"]*"){2,})\s*(/?)>)"));
    static const QRegularExpression attribute(QStringLiteral(R"([\w:.-]+="[^"]*")"));
    QString out;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QStringList attributes;
        QRegularExpressionMatchIterator a = attribute.globalMatch(m.captured(2));
        // Prepending does the reversal: a="1" b="2" comes out as b="2" a="1".
        while (a.hasNext())
            attributes.prepend(a.next().captured());
        out += html.mid(at, m.capturedStart() - at);
        out += u'<' + m.captured(1) + u' ' + attributes.join(u' ') + m.captured(3) + u'>';
        at = m.capturedEnd();
    }
    return out + html.mid(at);
}

QString withToken(const QString &html, const QString &stamp)
{
    static const QRegularExpression token(QStringLiteral(R"(gleanorToken = "[^"]*")"));
    const QString value = QStringLiteral("gleanorToken = \"%1\"").arg(stamp);
    // A page that already has a token gets a new value in place; another gets a script before
    // </head>, or at the very start if it has no such tag.
    if (html.contains(token))
        return QString(html).replace(token, value);
    QString out = html;
    const qsizetype head = out.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
    out.insert(head < 0 ? 0 : head, QStringLiteral("<script>var %1;</script>\n").arg(value));
    return out;
}

// Right after <body ...>: what a reader sees first.
QString insertedInBody(const QString &html, const QString &insert)
{
    static const QRegularExpression body(QStringLiteral(R"(<body\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = body.match(html);
    QString out = html;
    out.insert(m.hasMatch() ? m.capturedEnd() : 0, insert);
    return out;
}

} // namespace

QStringList crawlScript(const QString &base, const QString &startPath)
{
    return {QStringLiteral("AddLinkToFollow \"%1\"").arg(base + startPath),
            QStringLiteral("OnlyTextInLink \"%1\"").arg(base),
            QStringLiteral("ExcludeTextInLink \"#\""),
            QStringLiteral("ExcludeTextInLink \"/_\""),
            QStringLiteral("FollowAllLinksInFollow \"999\""),
            QStringLiteral("FollowAllLinksInFollowEnd")};
}

// Works on the files in place, so dir should be a copy. Nothing is written until all pages have
// been chosen, so the early returns leave the site as it was.
Made apply(const QString &dir, const QString &stamp, const QString &startPath)
{
    const Site site = readSite(dir);
    const QSet<QString> all = reachable(site, startPath);
    QStringList candidates;
    for (const QString &page : site.pages)
        if (page != startPath && all.contains(page))
            candidates.append(page);
    // One page to remove, 5 to change and 10 to rewrite make 16. The start page is not a
    // candidate, as the crawl begins there.
    if (candidates.size() < 16)
        return {};
    // Spread over the site, the same pages for the same site.
    std::stable_sort(candidates.begin(), candidates.end(), [](const QString &a, const QString &b) {
        // The fixed seed keeps the order the same between runs, and the stable sort leaves pages
        // with equal hashes in path order.
        return qHash(a, 7) < qHash(b, 7);
    });

    Made made;
    QString removed;
    for (const QString &page : std::as_const(candidates)) {
        QSet<QString> rest = reachable(site, startPath, page);
        // The page itself is put back before comparing, so equality means that it alone is lost.
        // If a page b is linked only from a, then leaving out a also loses b, and a is passed
        // over.
        rest.insert(page);
        if (rest == all) {
            removed = page;
            break;
        }
    }
    if (removed.isEmpty())
        return {};
    // At least 15 candidates remain, so the two slices below are full and do not overlap.
    candidates.removeOne(removed);
    made.removed = {removed};
    made.changed = candidates.mid(0, 5);
    made.untouchedButRewritten = candidates.mid(5, 10);

    for (int i = 0; i < made.changed.size(); ++i) {
        const QString &page = made.changed[i];
        QString insert = QStringLiteral("<p>Edited in round %1, page %2.</p>\n").arg(stamp).arg(i + 1);
        if (i < 2) {
            // The new page goes beside the page that links to it, so its bare name works as the
            // href. For "b/c.html" and stamp "x" that is "b/new-x-1.html"; a top-level page has
            // the folder ".", which is left off.
            const QString folder = QFileInfo(page).path();
            const QString name = QStringLiteral("new-%1-%2.html").arg(stamp).arg(i + 1);
            const QString added = folder == u"." ? name : folder + u'/' + name;
            write(QDir(dir).filePath(added),
                  QStringLiteral("<!DOCTYPE html>\n<html><head><title>New %1</title></head>\n<body>\n"
                                 "<h1>New page %1</h1>\n<p>Added in round %2.</p>\n</body></html>\n")
                      .arg(i + 1)
                      .arg(stamp));
            made.added.append(added);
            insert += QStringLiteral("<p>See <a href=\"%1\">the new page %2</a>.</p>\n").arg(name).arg(i + 1);
        }
        const QString path = QDir(dir).filePath(page);
        write(path, insertedInBody(read(path), insert));
    }

    QFile::remove(QDir(dir).filePath(removed));
    // This covers the whole site, not just the pages reached from the start. It comes after the
    // inserts and reads the files again, so the edited pages keep their new text.
    for (const QString &page : site.pages) {
        if (page == removed)
            continue;
        const QString path = QDir(dir).filePath(page);
        const QString html = read(path);
        QString out;
        qsizetype at = 0;
        QRegularExpressionMatchIterator it = anchorPattern().globalMatch(html);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (target(page, m.captured(1), true) != removed)
                continue;
            // Keeps the text up to the link and the link's content, dropping only the tags around
            // it.
            out += html.mid(at, m.capturedStart() - at) + m.captured(2);
            at = m.capturedEnd();
        }
        // at stays 0 when no link was cut, and the file is then not written.
        if (at > 0)
            write(path, out + html.mid(at));
    }

    for (const QString &page : std::as_const(made.untouchedButRewritten)) {
        const QString path = QDir(dir).filePath(page);
        QString html = reverseAttributes(withToken(read(path), stamp));
        html.replace(u'\n', QStringLiteral("\n \n\t"));
        write(path, html);
    }
    // Sorted only now, because the slices and the numbering above go by hash order, while
    // expectedRows needs each list in path order.
    for (QStringList *list : {&made.changed, &made.added, &made.removed, &made.untouchedButRewritten})
        list->sort();
    return made;
}

QStringList expectedRows(const Made &made, const QString &base)
{
    QStringList rows;
    for (const auto &[kind, list] : {std::pair{"new", &made.added}, std::pair{"changed", &made.changed},
                                     std::pair{"gone", &made.removed}})
        for (const QString &path : *list)
            rows.append(QLatin1String(kind) + u' ' + base + path);
    return rows;
}

// The first line is taken as a header and skipped; the first two columns make the row. A missing
// file gives an empty list, the same as a report without rows.
QStringList reportedRows(const QString &tsvFile)
{
    QStringList rows;
    const QStringList lines = read(tsvFile).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1))
        rows.append(line.section(u'\t', 0, 0) + u' ' + line.section(u'\t', 1, 1));
    return rows;
}

} // namespace SiteEdits
