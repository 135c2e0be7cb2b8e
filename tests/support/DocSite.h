#pragma once

#include "TestServer.h"

#include <QString>
#include <atomic>

// A real documentation site, as a Debian package installs it (sphinx-doc, postgresql-doc-15),
// served as it stands from 127.0.0.1: pages nobody here wrote, with their scripts, style sheets
// and fragment links, each file with the time it last changed, as a web server sends it.
// latencyMs: each answer waits that long first, as a distant server's would.
class DocSite {
public:
    DocSite(const QString &root, int latencyMs = 0);

    // The installed folder of a documentation package's HTML, or empty when it is not installed.
    static QString installed(const QString &package);

    QString url(const QString &path) const { return m_server.url(path); }
    int port() const { return m_server.port(); }
    long requests() const { return m_requests.load(); }

private:
    std::atomic<long> m_requests{0};  // before the server, whose threads count into it
    TestServer m_server;
};
