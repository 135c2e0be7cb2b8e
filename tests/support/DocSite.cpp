#include "DocSite.h"

#include <QDir>
#include <QFileInfo>
#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

DocSite::DocSite(const QString &root, int latencyMs)
{
    httplib::Server &http = m_server.http();
    // The packages link their scripts into /usr/share/javascript: the files are read through
    // the links, as a web server configured for them would.
    if (!http.set_mount_point("/", QDir(root).absolutePath().toStdString()))
        throw std::runtime_error("no documentation at " + root.toStdString());
    http.set_pre_routing_handler([this, latencyMs](const httplib::Request &, httplib::Response &) {
        ++m_requests;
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
