// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/netserver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawServer::RawServer(Handler handler) : m_handler(std::move(handler))
{
    // Port 0 below lets the kernel choose a free port; getsockname reads back the one chosen into
    // m_port.
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // SO_REUSEADDR lets the address be bound again at once while sockets of an earlier test still
    // linger in TIME_WAIT.
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 64);
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// The order matters: m_stop is set and every open connection is shut down under the lock, which
// wakes handlers blocked in recv or send; notify_all wakes those in waitForStop; the acceptor is
// joined before m_threads because only it appends to that vector.
RawServer::~RawServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        for (int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_cv.notify_all();
    m_acceptor.join();
    for (auto& t : m_threads)
        t.join();
    ::close(m_listen);
}

std::string RawServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> RawServer::heads() const
{
    std::lock_guard lock(m_mutex);
    return m_heads;
}

std::string RawServer::requestLine(size_t n) const
{
    std::lock_guard lock(m_mutex);
    // An index past the heads received so far gives an empty string.
    if (n >= m_heads.size())
        return {};
    // Every stored head contains "\r\n\r\n", so this search always finds the end of the first
    // line.
    return m_heads[n].substr(0, m_heads[n].find("\r\n"));
}

bool RawServer::send(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size() && !m_stop) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; a
        // stop between writes also ends the loop, so false can mean either.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return done == bytes.size();
}

bool RawServer::waitForStop(std::chrono::milliseconds ms)
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, ms, [this] { return m_stop.load(); });
}

void RawServer::reset(int fd)
{
    // A linger time of zero makes closing the socket abort the connection with a reset and drop
    // unsent data, instead of an orderly close.
    linger lg{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    ::shutdown(fd, SHUT_RDWR);
}

std::string RawServer::response(int status, const std::string& reason, const std::string& body,
                                const std::string& extraHeaders)
{
    // For example response(200, "OK", "hi") gives "HTTP/1.1 200 OK\r\nContent-Length:
    // 2\r\nConnection: close\r\n\r\nhi"; each extra header must end in "\r\n" itself.
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

void RawServer::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 20 ms poll limits how long the loop takes to notice m_stop.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        // Checked again under the lock the destructor holds while it sets m_stop, so no connection
        // or thread is added once shutdown has begun.
        if (m_stop) {
            ::close(fd);
            break;
        }
        // Counts every accepted connection, including ones that never send a complete head.
        ++m_connections;
        m_fds.push_back(fd);
        m_threads.emplace_back([this, fd] { serve(fd); });
    }
}

void RawServer::serve(int fd)
{
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && !m_stop) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        // The head may end with bytes past the blank line, since recv returns whatever has
        // arrived.
        head.append(buf, size_t(n));
    }
    // A connection closed or stopped before the blank line is neither recorded nor passed to the
    // handler.
    if (head.find("\r\n\r\n") != std::string::npos) {
        {
            std::lock_guard lock(m_mutex);
            m_heads.push_back(head);
        }
        m_handler(*this, fd, head);
    }
    std::lock_guard lock(m_mutex);
    // Removed under the lock before close, so the destructor never shuts down a descriptor number
    // that was closed and possibly reused.
    m_fds.erase(std::remove(m_fds.begin(), m_fds.end(), fd), m_fds.end());
    ::close(fd);
}
