#pragma once

#include <QString>
#include <QStringList>

// What a run starts from: the web addresses its script names and the follow box's lines before
// it begins. Two runs with the same key crawl the same site from the same pages, so a page the
// earlier one read and the later one did not reach is gone. A checksum a change-watch command
// stores in its line is no address and does not count.
namespace StartPages {

QString key(const QStringList &scriptLines, const QStringList &followLines);

} // namespace StartPages
