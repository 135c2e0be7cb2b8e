#pragma once

#include "WebUrl.h"

#include <QString>
#include <QStringList>

// Addresses kept as their serialization rather than as records (some hundreds of bytes): a
// browser's history grows by a page at every visit, a million in a long crawl, and the text is
// mostly one the boxes hold already (the address reported to the engine), so an entry costs
// little more than a reference to it. Reading one reads the text again, which gives the same
// record (a written address reads back as itself).
class CompactUrls {
public:
    size_t size() const { return size_t(m_hrefs.size()); }
    void resize(size_t n) { m_hrefs.resize(qsizetype(n)); }
    // href: url's serialization, when the caller has it.
    void push_back(const WebUrl &url, const QString &href = QString());
    void set(size_t i, const WebUrl &url, const QString &href = QString());
    WebUrl operator[](size_t i) const;

private:
    QStringList m_hrefs;
};
