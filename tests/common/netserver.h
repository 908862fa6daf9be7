// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A bare TCP server on 127.0.0.1 with a free port for tests that need the raw bytes of a
// request or a misbehaving server. Each connection runs on its own thread: the server reads the
// request head (up to the blank line) and hands it with the socket to the handler, which writes
// whatever it likes. Destroying the server wakes and joins every handler.
class RawServer
{
  public:
    using Handler = std::function<void(RawServer& server, int fd, const std::string& head)>;

    explicit RawServer(Handler handler);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path = "/") const;

    // Request heads received so far, in arrival order.
    std::vector<std::string> heads() const;
    // First line of the n-th request head ("GET /x HTTP/1.1").
    std::string requestLine(size_t n = 0) const;
    int connections() const { return m_connections.load(); }

    // For handlers: writes everything (false when the peer is gone or the server stops).
    bool send(int fd, const std::string& bytes);
    // For handlers: waits up to the given time; true when the server is stopping.
    bool waitForStop(std::chrono::milliseconds ms);
    bool stopping() const { return m_stop.load(); }
    // Closes the connection with a TCP reset instead of an orderly close.
    static void reset(int fd);

    // Ready-made answers.
    static std::string response(int status, const std::string& reason, const std::string& body,
                                const std::string& extraHeaders = {});

  private:
    void acceptLoop();
    void serve(int fd);

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_heads;
    std::vector<int> m_fds;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};
