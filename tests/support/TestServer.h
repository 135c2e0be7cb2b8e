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

// An HTTP server on 127.0.0.1 at a port the system picks, serving from a thread of its own.
// Routes are added to http() before start(). A handler may hold its response (a page that never
// finishes) until release() or the server's end.
class TestServer {
public:
    TestServer();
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
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_releasing = false;
};
