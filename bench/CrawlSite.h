#pragma once

#include <QString>
#include <memory>

// A generated site served on 127.0.0.1 from a thread: page 0 (/index.html) and pages 1..n-1
// (/p/N.html), page N linking to its children 10N+1 .. 10N+10, its parent and the index, with
// two mail links (its own address and a shared one) and some text. n = 1,000 gives four link
// levels: 1 + 10 + 100 + 889 pages. latencyMs: each answer waits that long first, as a distant
// server's would (many answers can wait at once).
class CrawlSite {
public:
    explicit CrawlSite(int pages, int latencyMs = 0);
    ~CrawlSite();

    // Every page also links to another host and to fragments (of itself and of the index), as
    // real pages do; a crawl kept on the site by filters must refuse them. Set before crawling.
    void setOutsideLinks(bool on) { m_outsideLinks = on; }

    QString indexUrl() const;
    QString pageUrl(int n) const;
    int pages() const { return m_pages; }
    long requests() const;

private:
    struct Server;
    std::unique_ptr<Server> m_server;
    int m_pages;
    bool m_outsideLinks = false;
};
