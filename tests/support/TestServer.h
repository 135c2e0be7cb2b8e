#pragma once

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// An HTTP server on a loopback address (127.0.0.1 unless another 127.x.y.z is asked for, to
// stand for another host) at a port the system picks, serving from a thread of its own.
// Routes are added to http() before start(). A handler may hold its response (a page that never
// finishes) until release() or the server's end.
class TestServer {
public:
    explicit TestServer(const QString &address = QStringLiteral("127.0.0.1"));
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    httplib::Server &http() { return *m_http; }
    void start();

    int port() const { return m_port; }
    QString url(const QString &path) const;

    // Called by a handler: blocks until release(), the server's end, or a minute has passed.
    void hold();
    void release();

private:
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    QString m_address;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_releasing = false;
};
