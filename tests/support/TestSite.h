#pragma once

#include "ResettingServer.h"
#include "TestServer.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <mutex>

// The pages the browser and runner tests visit, served by a TestServer on 127.0.0.1, and what
// the server saw of the visits.
//
//   /crawl/index.html -> a -> c -> d -> e   a chain of pages, each with a mail link <name>@crawl.test
//   /redirect            302 to /landing.html
//   /form.html           a GET form (text "q", submit "go") to /search, which echoes q
//   /noform.html, /fileinput.html (a form with a file control "f")
//   /links.html          links of every kind; kLinksPageLinks() lists them as the browser gives them
//   /mail.html           mail links of every shape
//   /long.html           one source line of 200 KB with "NEEDLE-found-END" near its end
//   /cp1252.html, /latin1.html   a line "Grüße aus Köln, am Rhein" in single-byte charsets (header / meta)
//   /hang.html           never answers (until the server ends)
//   /after.html          "after-marker"
//   /reader.html         text a reader sees (PageText: "Reader view", "First paragraph & more", "one", "two",
//                        "inline") among a title, styles, scripts, a hidden part and a noscript part
//   /styled.html         words a style sheet hides, shows on some screens only or writes in capitals, a table, a
//                        preformatted block
//   /download.bin        an attachment, "report.pdf"
//   /alert.html          alert, confirm and prompt; the answers go into the title
//   /image.html          one image, /pixel.png, whose requests are counted
//   /watch.html          a text the test changes
//   /sigcrawl/index.html links to /sigcrawl/1..20.html; page 3 answers only after release()
//   /hostile/<name>.html  pages a crawl must survive (busy-inline, busy-later, memory, popups,
//                        filelink, selfnav -> slow.html, held until release()), each with a link to
//                        /after.html and mailto:<name>@hostile.test (popups sets its title to "opened N");
//                        /hostile/gone.html is a 404 with such a page; /hostile/loop redirects to itself;
//                        /hostile/hoard.html?mb=N holds N MB (250 without) in its script;
//                        /hostile/endless.html is a body that never ends, /hostile/reload.html reloads
//                        itself at once, for ever (neither linked from the hub);
//                        /hostile/hub.html links to a dozen of them (and a server that resets), then to
//                        /landing.html
//   /filtered/0.html .. /filtered/39.html   each links to two pages of the set and to 0, to another
//                        host, to fragments, and to mailto:p<k>@filtered.test; requests counted
//   /hops                301 -> /hops2, 302 -> /landing.html;  /loop redirects to itself
//   /to-file?path=P      302 to file://P (file:///etc/passwd without a path)
//   /setcookie, /showcookie   a cookie set, and the Cookie header a request brought shown
//   /gzip.html           "gzip-marker" sent gzip-compressed (whatever the request asked for)
//   /plain.txt, /data.json   answers that are no HTML document
//   /bom.html            UTF-8 with a byte-order mark and no charset;  /nocharset.html  Windows-1252, undeclared
//   /base.html           <a> and <area> links under a <base href>
//   /postform.html       a POST form (text "who", select "size", buttons "send"/"other") to /echo, which shows
//                        what it got
//   /big.html            a page of 3 MB;  /nested.html  100,000 elements nested in each other
//   /missing-page.html   404 with a page;  /missing-empty  404 without one
//   /slow/N.html         answers after 100 ms; maxConcurrentSlow() tells how many were ever in flight at once
//   /settle/...          pages whose scripts add links after they have loaded (SettlePages.h)
class TestSite {
public:
    static constexpr int kFilteredPages = 40;

    TestSite();

    QString url(const QString &path) const { return m_server.url(path); }
    TestServer &server() { return m_server; }

    QStringList searchQueries() const;        // q of every /search request, in order
    int requests(const QString &path) const;  // requests for that path so far
    int filteredRequests() const;             // requests for the /filtered/ pages so far
    void setWatchText(const QString &text);
    QStringList linksPageLinks() const;       // /links.html's links, absolute, in order
    QStringList echoedBodies() const;         // bodies /echo received by POST, in order
    QStringList acceptedEncodings() const;    // Accept-Encoding of every /gzip.html request
    int maxConcurrentSlow() const;
    void resetMaxConcurrentSlow();

private:
    void addRoutes();
    void addHostileRoutes();
    void addHttpEngineRoutes();
    void count(const std::string &path);

    TestServer m_server;
    ResettingServer m_resetting;
    mutable std::mutex m_mutex;
    QStringList m_queries;
    QMap<QString, int> m_requests;
    QString m_watchText = QStringLiteral("first version");
    QStringList m_echoed;
    QStringList m_acceptedEncodings;
    int m_slowInFlight = 0;
    int m_slowMax = 0;
};
