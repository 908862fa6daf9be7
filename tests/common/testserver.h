// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <httplib.h>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 with a free port, running on its own thread for the
// life of the object. Add routes through server() before start().
class TestServer
{
  public:
    TestServer() = default;
    ~TestServer() { stop(); }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    httplib::Server& server() { return m_server; }
    // Binds and starts serving; returns the port.
    int start();
    void stop();
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path = "/") const;

  private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};
