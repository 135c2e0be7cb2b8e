/*
 * Serves a folder over HTTP from a background thread, and can also fill a folder with generated
 * pages or copy an existing site. The constructor sets up the server, binds a free port and starts
 * the thread; the destructor stops the server and joins it. Pages are read from the folder on
 * request, so edits show up in the next crawl. The only state shared between threads after the
 * start is the server itself and its request counter.
 */
#include "SiteFolder.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <thread>

// Kept out of the header, so users of the class need not include httplib. The counter is atomic
// because pool threads raise it while another thread may read it.
struct SiteFolder::Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::atomic<long> requests{0};
};

namespace {

QString topicPath(int n)
{
    return n == 0 ? QStringLiteral("index.html") : QStringLiteral("p/%1.html").arg(n);
}

// Pages form a tree with ten children each. Page 23 has the parent (23 - 1) / 10 = 2, whose
// children are 21 to 30, and its own would be 231 to 240, as far as pages allows.
QString pageHtml(int n, int pages)
{
    // Links are written from the site's root, so a page's place in the folder does not matter.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>Topic %1</title>\n<script>var gleanorToken = \"t0\";</script>\n"
                                  "<link rel=\"stylesheet\" type=\"text/css\" href=\"/style.css\">\n</head>\n"
                                  "<body>\n<div class=\"nav\" role=\"navigation\">\n<a class=\"home\" href=\"/index.html\">"
                                  "Home</a>\n")
                       .arg(n);
    if (n > 0)
        html += QStringLiteral("<a class=\"up\" href=\"/%1\" title=\"parent\">Up to topic %2</a>\n")
                    .arg(topicPath((n - 1) / 10))
                    .arg((n - 1) / 10);
    html += QStringLiteral("</div>\n<h1 id=\"top\" class=\"title\">Topic %1</h1>\n<ul class=\"children\">\n").arg(n);
    for (int child = 10 * n + 1; child <= 10 * n + 10 && child < pages; ++child)
        html += QStringLiteral("<li><a class=\"child\" href=\"/%1\">Topic %2</a></li>\n").arg(topicPath(child)).arg(child);
    html += QStringLiteral("</ul>\n<p>Topic %1 explains\n   one thing in some detail, with a\n"
                           "<em>word</em> or two  of emphasis.</p>\n"
                           "<table class=\"facts\" border=\"1\">\n<tr><th>Key</th><th>Value</th></tr>\n"
                           "<tr><td>number</td><td>%1</td></tr>\n</table>\n"
                           "<pre class=\"example\">\nrun   --topic %1\n   and see\n</pre>\n")
                .arg(n);
    for (int k = 0; k < 6; ++k)
        html += QStringLiteral("<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
                               "incididunt ut labore et dolore magna aliqua (%1.%2).</p>\n")
                    .arg(n)
                    .arg(k);
    return html + QStringLiteral("</body>\n</html>\n");
}

} // namespace

SiteFolder::SiteFolder(const QString &dir) : m_server(std::make_unique<Server>()), m_dir(dir)
{
    Server &s = *m_server;
    // The server deletes the pool itself. A kept-alive connection holds a worker while it is open,
    // so the pool's size limits how many are served at once.
    s.http.new_task_queue = [] { return new httplib::ThreadPool(16); };
    s.http.set_tcp_nodelay(true);
    s.http.set_keep_alive_max_count(1000);
    // Pages go out as they are: the server would compress each with brotli at its slowest setting
    // (tens of milliseconds for a large page), which a real server does once, not per request.
    // The request object is the server's own, not a constant.
    s.http.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &) {
        // Runs before the file lookup, so requests for missing files count too; Unhandled lets the
        // mounted folder answer.
        ++m_server->requests;
        const_cast<httplib::Request &>(request).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.http.set_mount_point("/", QDir(dir).absolutePath().toStdString());
    // Binding happens here and not in the thread, so that url() has the port as soon as the
    // constructor returns.
    s.port = s.http.bind_to_any_port("127.0.0.1");
    // The reference stays good because Server lives on the heap until the destructor has joined
    // the thread.
    s.thread = std::thread([&s] { s.http.listen_after_bind(); });
}

SiteFolder::~SiteFolder()
{
    // stop makes the listening call return; joining first would wait for ever.
    m_server->http.stop();
    m_server->thread.join();
}

void SiteFolder::generate(const QString &dir, int pages)
{
    // Makes dir as well when it does not exist.
    QDir(dir).mkpath(QStringLiteral("p"));
    for (int n = 0; n < pages; ++n) {
        QFile file(QDir(dir).filePath(topicPath(n)));
        if (file.open(QIODevice::WriteOnly))
            file.write(pageHtml(n, pages).toUtf8());
    }
    QFile style(QDir(dir).filePath(QStringLiteral("style.css")));
    if (style.open(QIODevice::WriteOnly))
        style.write("body { font-family: sans-serif; }\n");
}

bool SiteFolder::copy(const QString &from, const QString &to)
{
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-rL"), from, to});
    // A cp that cannot start, takes over two minutes, crashes or returns an error gives false; a
    // partial copy may then be left behind.
    return cp.waitForFinished(120000) && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
}

QString SiteFolder::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server->port) + path;
}

long SiteFolder::requests() const
{
    return m_server->requests;
}
