#pragma once

#include <QString>
#include <atomic>
#include <thread>

// A server on 127.0.0.1 that reads each request and resets the connection without an answer,
// as a crashed or hostile server does. Serves from a thread of its own.
class ResettingServer {
public:
    ResettingServer();
    ~ResettingServer();
    ResettingServer(const ResettingServer &) = delete;
    ResettingServer &operator=(const ResettingServer &) = delete;

    QString url(const QString &path) const;

private:
    void serve();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_ending{false};
    std::thread m_thread;
};
