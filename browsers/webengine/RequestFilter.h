#pragma once

#include <QWebEngineUrlRequestInterceptor>

// What a crawl's pages may fetch besides their documents. A crawl reads documents, links and
// sources: fonts, audio and video, favicons and pings change none of that, yet cost requests,
// bandwidth and renderer time on every page. The window, where a person looks at the pages, lets
// them all through.
class RequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // Style sheets and scripts always go through: a page's scripts may read styles, and what
    // they write into the document is what a crawl reads.
    struct Rules {
        bool crawlOnly = false;  // block what a crawl never reads (see above)
    };

    explicit RequestFilter(QObject *parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}

    void setRules(const Rules &rules) { m_rules = rules; }
    const Rules &rules() const { return m_rules; }
    int blocked() const { return m_blocked; }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    static bool blocks(const Rules &rules, QWebEngineUrlRequestInfo::ResourceType type);

private:
    Rules m_rules;
    int m_blocked = 0;
};
