/*
 * Runs an nginx process that serves one folder on a loopback port. The constructor goes in order:
 * it picks a free port, writes a configuration into a temporary folder, launches nginx there and
 * polls the port until a connection succeeds. A step that fails leaves its reason in m_error, so
 * callers check ok() before they use url(). The destructor ends the process before the temporary
 * folder goes.
 */
#include "NginxServer.h"

#include "CrawlMemory.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Takes the port in host byte order; with port 0, bind() lets the kernel choose.
sockaddr_in loopback(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

// A port nothing listens on now (the kernel's choice); 0 when none could be had.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Closing gives the port back, since nginx could not bind it while this socket holds it.
    if (s >= 0)
        ::close(s);
    return port;
}

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected = s >= 0 && ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (s >= 0)
        ::close(s);
    return connected;
}

QByteArray configuration(const QString &root, int port)
{
    // With no daemon and no master, nginx stays the very process QProcess started, so its process
    // id and signals are the server's own. Relative paths resolve against the -p folder. The root
    // is filled in last, so a folder named a%1 keeps its name.
    return QStringLiteral(
               "daemon off;\nmaster_process off;\nworker_processes 1;\npid nginx.pid;\nerror_log error.log;\n"
               "events { worker_connections 4096; }\n"
               "http {\n  access_log off;\n  sendfile on;\n  tcp_nodelay on;\n"
               "  keepalive_requests 100000000;\n  keepalive_timeout 600s;\n"
               "  types { text/html html; }\n  default_type application/octet-stream;\n"
               "  client_body_temp_path tmp;\n  proxy_temp_path tmp;\n  fastcgi_temp_path tmp;\n"
               "  uwsgi_temp_path tmp;\n  scgi_temp_path tmp;\n"
               "  server {\n    listen 127.0.0.1:%1;\n    root \"%2\";\n  }\n}\n")
        .arg(port)
        .arg(root)
        .toUtf8();
}

} // namespace

NginxServer::NginxServer(const QString &root)
{
    const QString program =
        QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/local/sbin", "/usr/bin"});
    m_port = freePort();
    if (program.isEmpty()) {
        m_error = QStringLiteral("nginx is not installed (scripts/install-deps.sh --bench installs it)");
        return;
    }
    QFile conf(m_prefix.filePath(QStringLiteral("nginx.conf")));
    if (!m_prefix.isValid() || m_port == 0 || !QDir(m_prefix.path()).mkpath(QStringLiteral("tmp"))
        || !conf.open(QIODevice::WriteOnly)
        || conf.write(configuration(root, m_port)) < 0) {
        m_error = QStringLiteral("cannot write nginx's configuration");
        return;
    }
    // Flushes the buffered text to disk before nginx reads it.
    conf.close();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, {"-p", m_prefix.path() + u'/', "-c", conf.fileName(), "-e", "error.log"});
    if (!waitUntilListening())
        m_error = QStringLiteral("nginx did not start: ") + m_process.errorString();
}

NginxServer::~NginxServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(30000))
        m_process.kill();
    // Returns at once if nginx has already ended; after kill() it waits until the process is gone,
    // so m_prefix is not removed under a running server.
    m_process.waitForFinished(-1);
}

// Until its port takes connections, or it has ended (a port taken meanwhile, say).
bool NginxServer::waitUntilListening()
{
    if (!m_process.waitForStarted(30000))
        return false;
    // These 30 seconds start only once the launch has succeeded.
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (accepts(m_port))
            return true;
        QThread::msleep(5);
    }
    return false;
}

QString NginxServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

// Gives 0 once nginx has ended, so read it while the server runs.
double NginxServer::cpuSeconds() const
{
    return m_process.state() == QProcess::Running ? treeCpuSeconds(pid_t(m_process.processId())) : 0;
}
