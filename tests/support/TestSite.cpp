/*
 * Answers a fixed set of addresses with pages that each pose one problem to a browser or crawler,
 * and records what was asked. The routes are registered on the TestServer's httplib server before
 * it starts; after that each request passes a pre-routing hook that counts it by path, then goes
 * on to its route. Handlers run on the server's threads while a test reads the results from its
 * own, so the lists, counters and watched text are shared under m_mutex. Most pages are QString
 * text wrapped by page() and sent by html() as UTF-8; where exact bytes matter, the handler calls
 * set_content itself.
 */
#include "TestSite.h"

#include "HostileAnswers.h"
#include "SettlePages.h"

#include "Crc32.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

// toStdString() encodes as UTF-8, which is why the default type declares that charset. A body that
// must go out in other bytes cannot pass through here, since QString would already have decoded
// it.
void html(httplib::Response &response, const QString &body, const char *type = "text/html; charset=utf-8")
{
    response.set_content(body.toStdString(), type);
}

// The body is inserted by a single arg(), so a percent sign and digit within it stay as they are.
// A page that needs its own head or title has to be written out whole instead, because this head
// is fixed.
QString page(const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n%1\n</body></html>\n").arg(body);
}

// For text that comes from a request or a test: its angle brackets, ampersands and double quotes
// turn into entities, so it shows as text and cannot add elements to the page.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// All routes have to be in place before start(), because from then on the server's thread reads
// the routing tables. m_resetting is a member and so already exists when the hub page asks it for
// its address.
TestSite::TestSite()
{
    addRoutes();
    addHttpEngineRoutes();
    SettlePages::add(m_server);
    m_server.start();
}

void TestSite::count(const std::string &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // operator[] creates the entry at 0 on the first request for a path. The path carries no
    // query, so visits that differ only after the question mark add to one count.
    ++m_requests[QString::fromStdString(path)];
}

QStringList TestSite::searchQueries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The list is returned by value while the lock is held, so a search that arrives later does
    // not change what the caller got.
    return m_queries;
}

int TestSite::requests(const QString &path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // value() gives 0 for a path nobody has asked for and, unlike operator[], adds no entry.
    return m_requests.value(path);
}

// Takes effect at the next request for /watch.html; a page already delivered keeps the text it was
// built with.
void TestSite::setWatchText(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watchText = text;
}

QStringList TestSite::echoedBodies() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_echoed;
}

QStringList TestSite::acceptedEncodings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Filled by the pre-routing hook and not by the /gzip.html handler, which no longer finds the
    // header in its request.
    return m_acceptedEncodings;
}

int TestSite::maxConcurrentSlow() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slowMax;
}

// Restarts from the requests still in flight, not from 0, as those overlap with whatever comes
// next. With two unfinished at the reset, one more arrival gives 3.
void TestSite::resetMaxConcurrentSlow()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_slowMax = m_slowInFlight;
}

// Must be kept in step with the markup of /links.html, in the same order. Its eight elements give
// seven links, since the anchor without an href is none; relative ones are resolved against the
// page, so "crawl/a.html" becomes /crawl/a.html and "#part" becomes /links.html#part.
QStringList TestSite::linksPageLinks() const
{
    return {url(QStringLiteral("/crawl/a.html")), url(QStringLiteral("/dir/sub.html")),
            QStringLiteral("http://other.example/x?y=1"), url(QStringLiteral("/area.html")),
            QStringLiteral("mailto:someone@example.com"), QStringLiteral("javascript:void(0)"),
            url(QStringLiteral("/links.html#part"))};
}

void TestSite::addRoutes()
{
    httplib::Server &http = m_server.http();
    // Counted on arrival, before any handler holds its answer.
    http.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &) {
        // This runs before a route is looked up, so addresses that no route answers are counted
        // too.
        count(request.path);
        if (request.path == "/gzip.html") {
            // Compressed by its handler: the server must not compress it again.
            std::lock_guard<std::mutex> lock(m_mutex);
            // The value has to be saved before the erase below, which is the last moment it can be
            // read.
            m_acceptedEncodings.append(QString::fromStdString(request.get_header_value("Accept-Encoding")));
            // httplib decides by this header whether to compress an answer, so removing it leaves
            // the handler's own gzip body alone. The cast is needed because the hook receives the
            // request as const.
            const_cast<httplib::Request &>(request).headers.erase("Accept-Encoding");
        }
        // Unhandled lets the request go on to its route; Handled would end it here with an empty
        // answer.
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // A chain: each page links to the next and carries a mail link of its own.
    const QStringList chain = {QStringLiteral("index"), QStringLiteral("a"), QStringLiteral("c"),
                               QStringLiteral("d"), QStringLiteral("e")};
    for (int i = 0; i < chain.size(); ++i) {
        const QString name = chain[i];
        // Empty for the last name, so e.html ends the chain with a mail link alone. For i = 0 the
        // page is index.html, its next link "a.html", which resolves within /crawl/.
        const QString next = i + 1 < chain.size() ? chain[i + 1] : QString();
        QString body = QStringLiteral("<a href=\"mailto:%1@crawl.test\">mail</a>\n").arg(name);
        if (!next.isEmpty())
            body += QStringLiteral("<a href=\"%1.html\">next</a>\n").arg(next);
        // The body is captured by value because the handler runs long after this loop's variables
        // are gone.
        http.Get(("/crawl/" + name + ".html").toStdString(),
                 [body](const httplib::Request &, httplib::Response &r) { html(r, page(body)); });
    }

    http.Get("/redirect", [](const httplib::Request &, httplib::Response &r) { r.set_redirect("/landing.html"); });
    http.Get("/landing.html", [](const httplib::Request &, httplib::Response &r) { html(r, page("landing-marker")); });
    http.Get("/after.html", [](const httplib::Request &, httplib::Response &r) { html(r, page("after-marker")); });
    http.Get("/reader.html", [](const httplib::Request &, httplib::Response &r) {
        // Each part tests one rule of text extraction: runs of blanks and line breaks shrink to
        // one space, the entity is decoded, and the two spans touch without a blank between them,
        // so they read as one word, "inline".
        r.set_content("<!DOCTYPE html><html><head><title>Not in the text</title><style>p { margin: 0 }</style>"
                      "<script>var token = 'r1';</script></head><body>\n"
                      "  <h1>Reader   view</h1>\n  <p>First\n    paragraph &amp; more</p>"
                      "<div hidden>hidden text</div><noscript>without scripts</noscript>\n"
                      "  <ul><li>one</li><li>two</li></ul><span>in</span><span>line</span>\n"
                      "  <script>var later = 1;</script></body></html>\n",
                      "text/html; charset=utf-8");
    });

    // Words a style sheet hides, changes or shows only on some screens: the text is the document's.
    http.Get("/styled.html", [](const httplib::Request &, httplib::Response &r) {
        // Written out whole because the rules belong in the head. The media query's limit of
        // 100000px is wider than ordinary windows, so the "wide" block is hidden in practice.
        html(r, QStringLiteral("<!DOCTYPE html><html><head><title>t</title><style>.gone { display: none }\n"
                               ".shout { text-transform: uppercase } .narrow { visibility: hidden }\n"
                               "@media (max-width: 100000px) { .wide { display: none } }</style></head><body>\n"
                               "<p class=\"gone\">Hidden by a style sheet</p><p class=\"shout\">quiet words</p>\n"
                               "<div class=\"wide\">Sidebar on wide screens</div><p class=\"narrow\">not visible</p>\n"
                               "<table><tr><td>left</td><td>right</td></tr></table><pre>line one\n  line two</pre>\n"
                               "</body></html>\n"));
    });
    http.Get("/form.html", [](const httplib::Request &, httplib::Response &r) {
        html(r, page("<form action=\"/search\" method=\"get\"><input type=\"text\" name=\"q\">"
                     "<input type=\"submit\" name=\"go\" value=\"Go\"></form>"
                     "<form action=\"/other\"><input name=\"second\"></form>"));
    });
    http.Get("/search", [this](const httplib::Request &request, httplib::Response &r) {
        // Without a q parameter this is an empty string, which is recorded like any other query,
        // so the list grows by one for each request.
        const QString q = QString::fromStdString(request.get_param_value("q"));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queries.append(q);
        }
        html(r, page(QStringLiteral("<p>Results for [%1]</p>").arg(escaped(q))));
    });
    http.Get("/noform.html", [](const httplib::Request &, httplib::Response &r) { html(r, page("no form here")); });
    http.Get("/fileinput.html", [](const httplib::Request &, httplib::Response &r) {
        html(r, page("<form><input type=\"file\" name=\"f\"></form>"));
    });

    http.Get("/links.html", [](const httplib::Request &, httplib::Response &r) {
        html(r, page("<a href=\"crawl/a.html\">relative</a>\n"
                     "<a name=\"anchor-only\">no href: not a link</a>\n"
                     "<a href=\"/dir/sub.html\">root-relative</a>\n"
                     "<a href=\"http://other.example/x?y=1\">absolute</a>\n"
                     "<map name=\"m\"><area href=\"area.html\" shape=\"rect\" coords=\"0,0,1,1\"></map>\n"
                     "<a href=\"mailto:someone@example.com\">mail</a>\n"
                     "<a href=\"javascript:void(0)\">script</a>\n"
                     "<a href=\"#part\">fragment</a>"));
    });

    http.Get("/mail.html", [](const httplib::Request &, httplib::Response &r) {
        html(r, page("<a href=\"mailto:anna@mail.test?subject=Hi\">with query</a>\n"
                     "<a href=\"mailto:ben@mail.test,cleo@mail.test\">two</a>\n"
                     "<a href=\"MAILTO:DORA@MAIL.TEST\">capitals</a>\n"
                     "<a href=\"mailto:\">empty</a>\n"
                     "<a href=\"/contact?via=mailto:eve@mail.test\">in a query</a>\n"
                     "<a href=\"/plain.html\">no mail</a>"));
    });

    http.Get("/long.html", [](const httplib::Request &, httplib::Response &r) {
        std::string body = "<!DOCTYPE html><html><head><title>long</title></head><body><p>";
        // 204,800 characters without a line break, so the marker after them is found only by a
        // reader that copes with the whole line.
        body.append(200 * 1024, 'x');
        body += "NEEDLE-found-END</p></body></html>";
        r.set_content(body, "text/html; charset=utf-8");
    });

    // "Grüße aus Köln" in single bytes: once declared by the header, once by a meta element.
    http.Get("/cp1252.html", [](const httplib::Request &, httplib::Response &r) {
        // The literal is split after \xdf because a hex escape takes in every hex digit that
        // follows, and the "e" of the next word is one. The bytes go straight to set_content;
        // html() would turn them into UTF-8 and contradict the declared charset.
        r.set_content("<!DOCTYPE html><html><head><title>cp</title></head><body><p>\nGr\xfc\xdf" "e aus K\xf6ln, am Rhein\n</p>"
                      "<p>\x80 euro</p></body></html>",
                      "text/html; charset=windows-1252");
    });
    http.Get("/latin1.html", [](const httplib::Request &, httplib::Response &r) {
        // The header names no charset here, which leaves the meta element to decide how the bytes
        // are read.
        r.set_content("<!DOCTYPE html><html><head><meta charset=\"iso-8859-1\"><title>l1</title></head>"
                      "<body><p>\nGr\xfc\xdf" "e aus K\xf6ln, am Rhein\n</p></body></html>",
                      "text/html");
    });

    http.Get("/hang.html", [this](const httplib::Request &, httplib::Response &r) {
        // Occupies one of the server's worker threads while it waits. release() sets a flag that
        // is not cleared again, so a visit after it is answered at once.
        m_server.hold();
        html(r, page("too late"));
    });

    http.Get("/download.bin", [](const httplib::Request &, httplib::Response &r) {
        // The attachment disposition makes a browser save the answer under this name and not show
        // it as a page.
        r.set_header("Content-Disposition", "attachment; filename=\"report.pdf\"");
        r.set_content(std::string(4096, 'D'), "application/octet-stream");
    });

    http.Get("/alert.html", [](const httplib::Request &, httplib::Response &r) {
        // The title tells how the dialogs were answered: accepting them with the default text
        // gives "confirmed/x", dismissing them gives "refused/null", as prompt() then returns
        // null.
        html(r, page("<script>alert('hello');"
                     "document.title = (confirm('sure?') ? 'confirmed' : 'refused') + '/' + prompt('name?', 'x');"
                     "</script>alert-marker"));
    });

    // A page that asks for what a crawl never reads, beside what it may: a font, a video, a
    // favicon, and a style sheet and a script.
    http.Get("/extras.html", [](const httplib::Request &, httplib::Response &r) {
        // The rule for p matters: browsers fetch a declared font only once some text uses it, so
        // without it the font would not be asked for.
        html(r, QStringLiteral(
                    "<!DOCTYPE html><html><head><link rel=\"icon\" href=\"/extras/icon.ico\">"
                    "<link rel=\"stylesheet\" href=\"/extras/style.css\"><script src=\"/extras/script.js\"></script>"
                    "<style>@font-face { font-family: x; src: url(/extras/font.woff); } p { font-family: x; }</style>"
                    "</head><body><p>extras-marker</p><video src=\"/extras/clip.webm\" autoplay muted></video>"
                    "</body></html>"));
    });
    // One route answers for every extra with an empty body. What counts is whether the request
    // came, which requests() tells by path.
    http.Get(R"(/extras/.*)", [](const httplib::Request &, httplib::Response &r) { r.set_content("", "text/plain"); });
    http.Get("/image.html", [](const httplib::Request &, httplib::Response &r) {
        html(r, page("<img src=\"/pixel.png\" alt=\"\">"));
    });
    http.Get("/pixel.png", [](const httplib::Request &, httplib::Response &r) {
        static const unsigned char png[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
            0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
            0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00,
            0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
            0x42, 0x60, 0x82};
        // The length is passed explicitly because the data holds zero bytes, at which a plain C
        // string would end.
        r.set_content(std::string(reinterpret_cast<const char *>(png), sizeof png), "image/png");
    });

    http.Get("/watch.html", [this](const httplib::Request &, httplib::Response &r) {
        QString text;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Copied under the lock so that the page can be built after it is released, while a
            // test may already be setting the next text.
            text = m_watchText;
        }
        html(r, page(escaped(text)));
    });

    http.Get("/sigcrawl/index.html", [](const httplib::Request &, httplib::Response &r) {
        QString body;
        for (int n = 1; n <= 20; ++n)
            body += QStringLiteral("<a href=\"%1.html\">%1</a>\n").arg(n);
        html(r, page(body));
    });
    addHostileRoutes();

    // The targets stay within 0 to 39, so a crawl that follows only these pages ends after 40.
    // Page 5 links to 6, 17 and 0; page 39 links to 0, to itself (119 % 40 = 39) and to 0 again,
    // so duplicates and self-links occur as well. The step to k + 1 makes every page reachable
    // from 0.
    http.Get(R"(/filtered/(\d+)\.html)", [](const httplib::Request &request, httplib::Response &r) {
        const int k = std::stoi(request.matches[1]);
        const int n = kFilteredPages;
        QString body;
        for (int to : {(k + 1) % n, (k * 3 + 2) % n, 0})
            body += QStringLiteral("<a href=\"%1.html\">page %1</a>\n").arg(to);
        // The host under .invalid can never resolve, and the two fragment links lead back into
        // this same page, so neither should bring a further request here.
        body += QStringLiteral("<a href=\"http://elsewhere.invalid/%1\">away</a>\n"
                               "<a href=\"#top\">top</a> <a href=\"%1.html#part\">part</a>\n"
                               "<a href=\"mailto:p%1@filtered.test\">mail</a>\n").arg(k);
        html(r, page(body));
    });
    http.Get(R"(/sigcrawl/(\d+)\.html)", [this](const httplib::Request &request, httplib::Response &r) {
        const std::string n = request.matches[1];
        // Only this page waits; the other nineteen answer while it is held, so a crawl can be
        // caught with one page unfinished.
        if (n == "3")
            m_server.hold();
        html(r, page(QStringLiteral("<a href=\"mailto:p%1@sig.test\">mail</a>").arg(QString::fromStdString(n))));
    });
}

// Pages found in the wild that a crawl must survive. Each carries a link to /after.html and a
// mail link, so a test sees whether they were read.
void TestSite::addHostileRoutes()
{
    httplib::Server &http = m_server.http();
    // Joined behind each page's own body, so a script that blocks the parser also keeps these
    // links from being reached.
    const QString tail = QStringLiteral("<a href=\"/after.html\">after</a> <a href=\"mailto:%1@hostile.test\">mail</a>\n");
    // The content is built once, at registration, and the handler keeps its own copy. The
    // reference to http is used only while this function runs.
    auto hostile = [&http, tail](const char *name, const QString &body) {
        // The name is filled into the tail before the two are joined, so markers in the body
        // itself are left alone.
        const QString content = page(body + tail.arg(QString::fromUtf8(name)));
        http.Get(std::string("/hostile/") + name + ".html",
                 [content](const httplib::Request &, httplib::Response &r) { html(r, content); });
    };
    // A script that never yields, while the page is parsed (the load never ends) or after it has loaded.
    hostile("busy-inline", QStringLiteral("<script>for (;;) {}</script>"));
    hostile("busy-later", QStringLiteral("<script>addEventListener('load', function () {\n"
                                         "  setTimeout(function () { for (;;) {} }, 0); });</script>"));
    // A script that takes memory until its renderer dies.
    hostile("memory", QStringLiteral("<script>addEventListener('load', function () { setTimeout(function () {\n"
                                     "  var hoard = []; for (;;) hoard.push(new Array(1 << 20).fill(1.5)); }, 0); });"
                                     "</script>"));
    // A script that takes as many megabytes as its address asks for (?mb=N, 250 without) and holds them.
    hostile("hoard", QStringLiteral("<script>var hoard = [];\n"
                                    "var mb = Number(new URLSearchParams(location.search).get('mb')) || 250;\n"
                                    "for (var i = 0; i < mb; ++i) hoard.push(new Float64Array(1 << 17).fill(i + 0.5));\n"
                                    "</script>hoard-marker\n"));
    // Two hundred pop-ups, by window.open and by a scripted click on a link to a new window.
    hostile("popups", QStringLiteral("<a id=\"blank\" href=\"/landing.html\" target=\"_blank\">new</a>\n"
                                     "<script>var opened = 0;\n"
                                     "for (var i = 0; i < 200; ++i) if (window.open('/landing.html?' + i)) ++opened;\n"
                                     "for (var k = 0; k < 20; ++k) document.getElementById('blank').click();\n"
                                     "document.title = 'opened ' + opened;</script>"));
    // A web page linking into this machine's files.
    hostile("filelink", QStringLiteral("<a href=\"file:///etc/passwd\">passwd</a> <a href=\"FILE:///etc/hostname\">host</a>"));
    // A page that sends itself elsewhere once loaded, to a page that answers only after release().
    hostile("selfnav", QStringLiteral("<script>addEventListener('load', function () {\n"
                                      "  setTimeout(function () { location.href = '/hostile/slow.html'; }, 0); });</script>"));
    // The target of selfnav: the navigation has begun but gets no answer until the hold ends, so
    // the old page is still the current one meanwhile.
    http.Get("/hostile/slow.html", [this](const httplib::Request &, httplib::Response &r) {
        m_server.hold();
        html(r, page(QStringLiteral("slow-marker")));
    });
    // A server's own page for a missing address: a document of the site like any other.
    http.Get("/hostile/gone.html", [tail](const httplib::Request &, httplib::Response &r) {
        html(r, page(tail.arg(QStringLiteral("gone"))));
        // Setting a status does not touch the body, so the page is still sent, links included;
        // without this line it would go out as a 200.
        r.status = 404;
    });
    // A crawl through all of them: every kind once, a good page after each bad one.
    const QStringList hubLinks = {
        QStringLiteral("/hostile/busy-inline.html"), QStringLiteral("/hostile/popups.html"),
        QStringLiteral("/hostile/busy-later.html"), QStringLiteral("/hostile/filelink.html"),
        QStringLiteral("/hostile/memory.html"), QStringLiteral("/hostile/gone.html"),
        QStringLiteral("/hostile/loop"), QStringLiteral("/hostile/selfnav.html"),
        QStringLiteral("/no/such/page.html"), m_resetting.url(QStringLiteral("/reset.html")),
        QStringLiteral("/after.html"), QStringLiteral("/landing.html"),
    };
    QString hub;
    // The order of the list is the order of the links. The address of m_resetting is absolute
    // because it is a different server; the others resolve on this one.
    for (const QString &link : hubLinks)
        hub += QStringLiteral("<a href=\"%1\">%1</a>\n").arg(link);
    // Going through the same helper gives the hub the usual tail, so it links to /after.html a
    // second time and carries a mail address of its own.
    hostile("hub", hub);
    // A page that reloads itself at once, for ever, by a refresh and by a script.
    hostile("reload", QStringLiteral("<meta http-equiv=\"refresh\" content=\"0\">\n"
                                     "<script>setTimeout(function () { location.reload(); }, 0);</script>"));
    // A body that never ends: a renderer parses it until something stops it. Not in the hub.
    http.Get("/hostile/endless.html",
             [](const httplib::Request &, httplib::Response &r) { HostileAnswers::endlessBody(r); });
    // A redirect to itself, for ever.
    http.Get("/hostile/loop", [](const httplib::Request &, httplib::Response &r) { r.set_redirect("/hostile/loop"); });
}

namespace {

// The gzip format around a raw deflate stream (qCompress gives zlib's: length, header, trailer).
std::string gzipped(const QByteArray &data)
{
    const QByteArray zlib = qCompress(data, 9);
    // qCompress puts a 4-byte length and zlib's 2-byte header in front and a 4-byte checksum
    // behind. A result of 60 bytes therefore leaves 50, starting at offset 6.
    const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    // The checksum starts from all ones and is inverted at the end, both done here around the
    // call. It covers the uncompressed data, as gzip requires.
    const quint32 crc = ~UpdateCrc32(0xFFFFFFFFu, data.constData(), data.size());
    // The count of 10 is needed because the header contains zero bytes; without it the array would
    // stop at the first one.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    out += deflate;
    // The trailer is the checksum, then the uncompressed size, each with its lowest byte first:
    // 0x01020304 is written as 04 03 02 01. Swapping the two would make a decoder reject the data.
    for (const quint32 v : {crc, quint32(data.size())})
        for (int k = 0; k < 4; ++k)
            out.append(char((v >> (8 * k)) & 0xFF));
    return out.toStdString();
}

} // namespace

void TestSite::addHttpEngineRoutes()
{
    httplib::Server &http = m_server.http();
    // Two hops with different status codes, so one visit makes three requests: /hops, /hops2 and
    // /landing.html.
    http.Get("/hops", [](const httplib::Request &, httplib::Response &r) { r.set_redirect("/hops2", 301); });
    http.Get("/hops2", [](const httplib::Request &, httplib::Response &r) { r.set_redirect("/landing.html", 302); });
    http.Get("/loop", [](const httplib::Request &, httplib::Response &r) { r.set_redirect("/loop", 302); });
    http.Get("/to-file", [](const httplib::Request &request, httplib::Response &r) {
        r.set_redirect("file://" + (request.has_param("path") ? request.get_param_value("path") : "/etc/passwd"), 302);
    });

    http.Get("/setcookie", [](const httplib::Request &, httplib::Response &r) {
        // Path=/ makes the cookie valid for the whole site, so /showcookie receives it. It has no
        // expiry and lasts only as long as the client's session.
        r.set_header("Set-Cookie", "session=abc123; Path=/");
        html(r, page("cookie set"));
    });
    http.Get("/showcookie", [](const httplib::Request &request, httplib::Response &r) {
        // A request without cookies shows "cookie=[]", because a missing header reads as an empty
        // string.
        html(r, page(QStringLiteral("cookie=[%1]").arg(escaped(QString::fromStdString(request.get_header_value("Cookie"))))));
    });

    http.Get("/gzip.html", [](const httplib::Request &, httplib::Response &r) {
        r.set_header("Content-Encoding", "gzip");
        // The compressed bytes are handed over unchanged; a way through QString would decode them
        // as text and damage them.
        const std::string body = gzipped(page("gzip-marker <a href=\"/after.html\">after</a>").toUtf8());
        r.set_content(body, "text/html; charset=utf-8");
    });

    http.Get("/plain.txt", [](const httplib::Request &, httplib::Response &r) {
        // Looks like a link but is declared as plain text, so a client that goes by the type must
        // find no link in it.
        r.set_content("just text <a href=\"/after.html\">not a link</a>", "text/plain");
    });
    http.Get("/data.json", [](const httplib::Request &, httplib::Response &r) {
        r.set_content("{\"a\": 1}", "application/json");
    });

    http.Get("/bom.html", [](const httplib::Request &, httplib::Response &r) {
        // The mark has to be the very first bytes of the body, so page() is not used. As neither
        // header nor markup names a charset, the mark alone says that this is UTF-8.
        r.set_content("\xEF\xBB\xBF<!DOCTYPE html><html><head><title>bom</title></head><body><p>\n"
                      + QStringLiteral("Grüße aus Köln").toStdString() + "\n</p></body></html>",
                      "text/html");
    });
    http.Get("/nocharset.html", [](const httplib::Request &, httplib::Response &r) {
        r.set_content("<!DOCTYPE html><html><head><title>none</title></head><body><p>\nGr\xfc\xdf" "e aus K\xf6ln \x80\n"
                      "</p></body></html>",
                      "text/html");
    });

    http.Get("/base.html", [](const httplib::Request &, httplib::Response &r) {
        html(r, page("<a href=\"before.html\">before the base</a>\n"
                     "<base href=\"/dir/\">\n<a href=\"x.html\">x</a>\n"
                     "<map name=\"m\"><area href=\"../area.html\" shape=\"rect\" coords=\"0,0,1,1\"></map>\n"
                     "<a href=\"http://other.example:80/y\">y</a>"));
    });

    http.Get("/postform.html", [](const httplib::Request &, httplib::Response &r) {
        // Only the button used is sent along. Pressing "send" with the fields untouched posts
        // who=nobody&size=M&send=Send+it.
        html(r, page("<form action=\"/echo\" method=\"post\"><input name=\"who\" value=\"nobody\">"
                     "<select name=\"size\"><option>S</option><option selected>M</option></select>"
                     "<input type=\"submit\" name=\"send\" value=\"Send it\"><input type=\"submit\" name=\"other\" "
                     "value=\"Other\"></form>"));
    });
    http.Post("/echo", [this](const httplib::Request &request, httplib::Response &r) {
        const QString body = QString::fromStdString(request.body);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_echoed.append(body);
        }
        // Both values go in through one arg() call on purpose. With two calls in a row, the second
        // would also look for markers in the inserted body, where an encoded comma, %2C, would be
        // taken for %2.
        html(r, page(QStringLiteral("echo=[%1] who=[%2]")
                         .arg(escaped(body), escaped(QString::fromStdString(request.get_param_value("who"))))));
    });

    http.Get("/big.html", [](const httplib::Request &, httplib::Response &r) {
        std::string body = "<!DOCTYPE html><html><body><p>";
        body.append(3 * 1024 * 1024, 'x');
        r.set_content(body + "</p></body></html>", "text/html");
    });

    http.Get("/missing-page.html", [](const httplib::Request &, httplib::Response &r) {
        r.status = 404;
        html(r, page("<a href=\"/after.html\">try this</a> missing-marker"));
    });
    http.Get("/nested.html", [](const httplib::Request &, httplib::Response &r) {
        std::string body;
        // None of the elements is closed, so each lies inside the one before and the link comes at
        // the greatest depth. A reader that recurses once per element needs a stack for all of
        // them.
        for (int i = 0; i < 100000; ++i)
            body += "<div>";
        r.set_content(body + "<a href=\"/after.html\">deep</a>", "text/html");
    });
    http.Get("/missing-empty", [](const httplib::Request &, httplib::Response &r) { r.status = 404; });

    // Latency that lets several requests overlap; the server counts how many did.
    http.Get(R"(/slow/(\d+)\.html)", [this](const httplib::Request &request, httplib::Response &r) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The count goes up and the maximum is taken under one lock, so no arrival falls
            // between the two. With two in flight and a maximum of 2, a third request makes both
            // 3.
            m_slowMax = std::max(m_slowMax, ++m_slowInFlight);
        }
        // Sleeps without the lock; holding it would let the requests through only one at a time,
        // and the maximum could not rise above 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_slowInFlight;
        }
        const QString n = QString::fromStdString(request.matches[1]);
        html(r, page(QStringLiteral("<a href=\"mailto:slow%1@slow.test\">m</a>").arg(n)));
    });
}

// requests() takes m_mutex anew for each of the 40 paths, so this must not be called with the
// mutex held, as it is not recursive. While a crawl is running, the sum may mix earlier and later
// counts.
int TestSite::filteredRequests() const
{
    int n = 0;
    for (int k = 0; k < kFilteredPages; ++k)
        n += requests(QStringLiteral("/filtered/%1.html").arg(k));
    return n;
}
