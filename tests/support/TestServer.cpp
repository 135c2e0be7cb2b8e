#include "TestServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

TestServer::TestServer(const QString &address) : m_http(std::make_unique<httplib::Server>()), m_address(address)
{
    // Tests touch this machine only.
    if (!m_address.startsWith(QLatin1String("127.")))
        throw std::runtime_error("a test server listens on a loopback address only");
    // More workers than the browser opens connections, so a held response starves nobody.
    m_http->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Without it Nagle holds each body back until the headers are acknowledged: tens of
    // milliseconds a request.
    m_http->set_tcp_nodelay(true);
    m_port = m_http->bind_to_any_port(m_address.toStdString());
    if (m_port <= 0)
        throw std::runtime_error("the test server found no port on " + m_address.toStdString());
}

TestServer::~TestServer()
{
    release();
    m_http->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void TestServer::start()
{
    // The socket already listens since the bind: connections wait in its backlog until then.
    m_thread = std::thread([this] { m_http->listen_after_bind(); });
}

QString TestServer::url(const QString &path) const
{
    return QStringLiteral("http://%1:%2%3").arg(m_address).arg(m_port).arg(path);
}

void TestServer::hold()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_released.wait_for(lock, std::chrono::minutes(1), [this] { return m_releasing; });
}

void TestServer::release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_releasing = true;
    }
    m_released.notify_all();
}
