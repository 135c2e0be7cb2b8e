#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// nginx serving a folder on 127.0.0.1, started by the benchmark and stopped with this object: a
// production server, so what a crawl benchmark measures is the crawler, not a server of ours.
// One worker, no access log, connections kept for any number of requests; .html as text/html.
class NginxServer {
public:
    explicit NginxServer(const QString &root);
    ~NginxServer();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }  // why it does not serve, as a reader reads it
    QString url(const QString &path) const;    // path from the root, "/index.html"
    double cpuSeconds() const;                 // the server's CPU time so far

private:
    bool waitUntilListening();

    QTemporaryDir m_prefix;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
