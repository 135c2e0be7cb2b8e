#include "DocSite.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <httplib.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// The site is compressed as Apache's mod_deflate compresses (gzip), not with Brotli at the
// slowest setting cpp-httplib uses, which costs the server a third of a second of CPU for a
// 300 KB script: the benchmarks would time the server. httplib takes the encoding from the
// request's Accept-Encoding, which the pre-routing handler can only read, hence the cast.
void acceptNoBrotli(const httplib::Request &request)
{
    auto &headers = const_cast<httplib::Headers &>(request.headers);
    const auto accepted = headers.find("Accept-Encoding");
    if (accepted == headers.end())
        return;
    std::string kept;
    std::istringstream tokens(accepted->second);
    for (std::string token; std::getline(tokens, token, ',');) {
        const auto start = token.find_first_not_of(' ');
        const std::string name = start == std::string::npos ? std::string() : token.substr(start, token.find(';') - start);
        if (name.empty() || name == "br")
            continue;
        kept += (kept.empty() ? "" : ", ") + token.substr(start);
    }
    accepted->second = kept;
}

} // namespace

DocSite::DocSite(const QString &root, int latencyMs)
{
    httplib::Server &http = m_server.http();
    // The packages link their scripts into /usr/share/javascript: the files are read through
    // the links, as a web server configured for them would.
    if (!http.set_mount_point("/", QDir(root).absolutePath().toStdString()))
        throw std::runtime_error("no documentation at " + root.toStdString());
    // A web server tells when a file last changed (Apache and nginx do, for static files): a
    // browser then keeps the site's scripts and style sheets for a while and fetches them once,
    // not again with every page.
    const QString folder = QDir(root).absolutePath();
    http.set_keep_alive_max_count(100);  // Apache's default: a connection serves a hundred requests
    http.set_post_routing_handler([folder](const httplib::Request &request, httplib::Response &response) {
        const QFileInfo file(folder + QString::fromStdString(request.path));
        if (response.status != 200 || !file.isFile())
            return;
        const QDateTime changed = file.lastModified().toUTC();
        response.set_header("Last-Modified",
                            QLocale::c().toString(changed, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toStdString());
    });
    http.set_pre_routing_handler([this, latencyMs](const httplib::Request &request, httplib::Response &) {
        ++m_requests;
        acceptNoBrotli(request);
        if (latencyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_server.start();
}

QString DocSite::installed(const QString &package)
{
    const QString html = QStringLiteral("/usr/share/doc/%1/html").arg(package);
    return QFileInfo(html + QStringLiteral("/index.html")).exists() ? html : QString();
}
