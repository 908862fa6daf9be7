#include "common/netserver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawServer::RawServer(Handler handler) : m_handler(std::move(handler))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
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
    if (n >= m_heads.size())
        return {};
    return m_heads[n].substr(0, m_heads[n].find("\r\n"));
}

bool RawServer::send(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size() && !m_stop) {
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
    linger lg{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    ::shutdown(fd, SHUT_RDWR);
}

std::string RawServer::response(int status, const std::string& reason, const std::string& body,
                                const std::string& extraHeaders)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

void RawServer::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        if (m_stop) {
            ::close(fd);
            break;
        }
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
        head.append(buf, size_t(n));
    }
    if (head.find("\r\n\r\n") != std::string::npos) {
        {
            std::lock_guard lock(m_mutex);
            m_heads.push_back(head);
        }
        m_handler(*this, fd, head);
    }
    std::lock_guard lock(m_mutex);
    m_fds.erase(std::remove(m_fds.begin(), m_fds.end(), fd), m_fds.end());
    ::close(fd);
}

namespace Hostile {

RawServer::Handler handler(Kind kind)
{
    return [kind](RawServer& s, int fd, const std::string&) {
        switch (kind) {
        case Kind::NeverAnswers:
            s.waitForStop(std::chrono::seconds(60));
            break;
        case Kind::Trickle:
            s.send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n");
            for (int i = 0; i < 20 && !s.stopping(); ++i) {
                s.waitForStop(std::chrono::milliseconds(20));
                s.send(fd, "t");
            }
            break;
        case Kind::EndlessBody: {
            s.send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            const std::string chunk(65536, 'e');
            while (s.send(fd, chunk)) {
            }
            break;
        }
        case Kind::HugeLengthShort:
            s.send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\nshort");
            break;
        case Kind::MalformedStatus:
            s.send(fd, "HTTP/1.1 abc\r\n\x01\x02garbage\r\n\r\nbody");
            break;
        case Kind::MalformedHeaders:
            s.send(fd, "HTTP/1.1 200 OK\r\nno colon here\r\n: empty name\r\n"
                       "Content-Length: many\r\n\r\nbody");
            break;
        case Kind::ManyHeaders: {
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n";
            for (int i = 0; i < 10000; ++i)
                head += "X-Header-" + std::to_string(i) + ": value\r\n";
            s.send(fd, head + "\r\nbody");
            break;
        }
        case Kind::BadChunked:
            s.send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                       "4\r\nabcd\r\nzz\r\nabc\r\n0\r\n\r\n");
            break;
        case Kind::ResetMidBody:
            s.send(fd,
                   "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'r'));
            s.waitForStop(std::chrono::milliseconds(20));
            RawServer::reset(fd);
            break;
        }
    };
}

const char* name(Kind kind)
{
    switch (kind) {
    case Kind::NeverAnswers:
        return "NeverAnswers";
    case Kind::Trickle:
        return "Trickle";
    case Kind::EndlessBody:
        return "EndlessBody";
    case Kind::HugeLengthShort:
        return "HugeLengthShort";
    case Kind::MalformedStatus:
        return "MalformedStatus";
    case Kind::MalformedHeaders:
        return "MalformedHeaders";
    case Kind::ManyHeaders:
        return "ManyHeaders";
    case Kind::BadChunked:
        return "BadChunked";
    case Kind::ResetMidBody:
        return "ResetMidBody";
    }
    return "?";
}

} // namespace Hostile
