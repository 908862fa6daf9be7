// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/testserver.h"

#include <chrono>

int TestServer::start()
{
    // Binds to a free loopback port chosen by httplib before the thread starts.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Waits until the server thread is actually serving, so a request made right after start()
    // finds it running.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

void TestServer::stop()
{
    // The joinable check makes a second stop, such as the destructor's after an explicit stop(),
    // do nothing.
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
    }
}

std::string TestServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}
