#pragma once

#include <QWebEngineUrlRequestInfo>

// What a crawl's pages may fetch besides their documents. A crawl reads documents, links and
// sources: fonts, audio and video, favicons and pings change none of that, yet cost requests,
// bandwidth and renderer time on every page. The window, where a person looks at the pages, lets
// them all through. Style sheets and scripts always go through: a page's scripts may read
// styles, and what they write into the document is what a crawl reads. The profile's request
// interceptor (RequestPacer) asks it about every request.
namespace RequestFilter {

struct Rules {
    bool crawlOnly = false;  // block what a crawl never reads (see above)
};

bool blocks(const Rules &rules, QWebEngineUrlRequestInfo::ResourceType type);

} // namespace RequestFilter
