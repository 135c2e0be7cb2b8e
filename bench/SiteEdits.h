#pragma once

#include <QString>
#include <QStringList>

// The edits by which the change watch is judged, made to a site in a folder between two crawls:
// the text of 5 pages edited, 2 new pages linked from two of those, 1 page removed with every link
// to it (the links' text stays), and on 10 other pages only what a reader never sees: a script
// token, the order of attributes, white space. Pages are picked reproducibly among those the crawl
// script reaches, and the removed one is a page whose loss leaves every other page reachable.
namespace SiteEdits {

struct Made {
    // Paths relative to the folder, each list sorted.
    QStringList changed, added, removed, untouchedButRewritten;
};

// The crawl the edits are made for: the whole site below base (an address ending in '/') from
// startPath, links with a fragment or into a folder whose name starts with '_' left out.
QStringList crawlScript(const QString &base, const QString &startPath = QStringLiteral("index.html"));

// Makes the edits; stamp tells one round of edits from another (the new pages' names, the text
// put in, the token). Returns what it did; empty lists when the site is too small.
Made apply(const QString &dir, const QString &stamp, const QString &startPath = QStringLiteral("index.html"));

// What a change report should list after the edits, as "kind address" in the report's order
// (new, changed, gone, each by address); base: the site's address, ending in '/'.
QStringList expectedRows(const Made &made, const QString &base);
// What a report's changes.tsv lists, as "kind address".
QStringList reportedRows(const QString &tsvFile);

} // namespace SiteEdits
