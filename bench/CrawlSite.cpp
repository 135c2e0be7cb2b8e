#include "CrawlSite.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

struct CrawlSite::Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::atomic<long> requests{0};
};

namespace {

std::string pagePath(int n)
{
    return n == 0 ? "/index.html" : "/p/" + std::to_string(n) + ".html";
}

std::string pageHtml(int n, int pages, bool outsideLinks)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Page " + std::to_string(n) +
                       "</title></head>\n<body>\n<h1>Page " + std::to_string(n) + "</h1>\n<ul>\n";
    for (int child = 10 * n + 1; child <= 10 * n + 10 && child < pages; ++child)
        html += "<li><a href=\"" + pagePath(child) + "\">page " + std::to_string(child) + "</a></li>\n";
    html += "</ul>\n";
    if (outsideLinks)
        html += "<p><a href=\"http://elsewhere.invalid/share?p=" + std::to_string(n) + "\">share</a> <a href=\"#top\">top</a> "
                "<a href=\"/index.html#news\">news</a> <a href=\"" + pagePath(n) + "#part\">part</a></p>\n";
    if (n > 0)
        html += "<p><a href=\"" + pagePath((n - 1) / 10) + "\">up</a> <a href=\"/index.html\">home</a></p>\n";
    html += "<p>Write to <a href=\"mailto:info-" + std::to_string(n) + "@bench.test?subject=Hello\">info-" +
            std::to_string(n) + "</a> or <a href=\"mailto:office@bench.test\">the office</a>.</p>\n";
    for (int k = 0; k < 12; ++k)
        html += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt "
                "ut labore et dolore magna aliqua.</p>\n";
    return html + "</body></html>\n";
}

} // namespace

CrawlSite::CrawlSite(int pages, int latencyMs) : m_server(std::make_unique<Server>()), m_pages(pages)
{
    Server &s = *m_server;
    // Enough workers that neither crawler waits for one: each open connection holds a worker.
    s.http.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // Headers and body go out in separate writes: without this, Nagle holds the body back until
    // the client acknowledges the headers, which costs every request tens of milliseconds.
    s.http.set_tcp_nodelay(true);
    // A connection serves many requests, as a production server's does (the library's default
    // closes it after five).
    s.http.set_keep_alive_max_count(1000);
    // The browser accepts brotli and the server would compress every page with it (some
    // milliseconds each), which wget does not ask for: the comparison is of crawlers, so the
    // pages go out as they are. The request object is the server's own, not a constant.
    s.http.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        const_cast<httplib::Request &>(request).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto serve = [this, latencyMs](int n, httplib::Response &r) {
        ++m_server->requests;
        if (latencyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
        r.set_content(pageHtml(n, m_pages, m_outsideLinks), "text/html; charset=utf-8");
    };
    s.http.Get("/index.html", [serve](const httplib::Request &, httplib::Response &r) { serve(0, r); });
    s.http.Get(R"(/p/(\d+)\.html)", [serve, pages](const httplib::Request &q, httplib::Response &r) {
        const int n = std::stoi(q.matches[1]);
        if (n <= 0 || n >= pages) {
            r.status = 404;
            return;
        }
        serve(n, r);
    });
    s.port = s.http.bind_to_any_port("127.0.0.1");
    s.thread = std::thread([&s] { s.http.listen_after_bind(); });
}

CrawlSite::~CrawlSite()
{
    m_server->http.stop();
    m_server->thread.join();
}

QString CrawlSite::indexUrl() const
{
    return pageUrl(0);
}

QString CrawlSite::pageUrl(int n) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->port) + QString::fromStdString(pagePath(n));
}

long CrawlSite::requests() const
{
    return m_server->requests;
}
