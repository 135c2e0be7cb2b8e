#pragma once

#include "WebUrl.h"

#include <string>
#include <vector>

// Addresses kept as their serialization (some dozens of bytes) rather than as records (some
// hundreds): a browser's history grows by a page at every visit, a million in a long crawl.
// Reading one reads the text again, which gives the same record (a written address reads back
// as itself).
class CompactUrls {
public:
    size_t size() const { return m_hrefs.size(); }
    void resize(size_t n) { m_hrefs.resize(n); }
    void push_back(const WebUrl &url) { m_hrefs.push_back(url.href()); }
    void set(size_t i, const WebUrl &url) { m_hrefs[i] = url.href(); }
    WebUrl operator[](size_t i) const;

private:
    std::vector<std::string> m_hrefs;
};
