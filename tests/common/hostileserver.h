// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "common/netserver.h"

#include <QByteArray>
#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

// The suite's catalogue of servers on 127.0.0.1 that misbehave in one way each, for every
// HTTP client of the program.
namespace Hostile {

enum class Case {
    Silent,           // accepts, reads the request, never answers
    Trickle,          // headers, then one body byte a second, without end
    SlowBody,         // a 20-byte body ("t" each), one byte every 20 ms, then complete
    EndlessBody,      // 200 without a length, then body blocks until the client gives up
    ShortOfAnnounced, // announces 1 GB, sends "short", closes
    BadStatusLine,    // a status line that is no HTTP
    BadHeaders,       // a header line without a colon, a NUL, a negative length
    BadLength,        // header lines without a colon, and a length that is no number
    ManyHeaders,      // 10 000 header lines, then the body "ok"
    RedirectLoop,     // every request redirected to itself
    RedirectToFile,   // a redirect to a file: address
    BadChunked,       // the chunk "abcd", then a chunk size that is no number
    ResetMidBody,     // half the announced body, then a TCP reset
};

inline const char* name(Case c)
{
    static const char* const names[] = {
        "Silent",         "Trickle",    "SlowBody",    "EndlessBody", "ShortOfAnnounced",
        "BadStatusLine",  "BadHeaders", "BadLength",   "ManyHeaders", "RedirectLoop",
        "RedirectToFile", "BadChunked", "ResetMidBody"};
    return names[int(c)];
}

inline void serve(Case c, RawServer& s, int fd, const std::string& head)
{
    using namespace std::chrono_literals;
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    switch (c) {
    case Case::Silent:
        s.waitForStop(60s);
        break;
    case Case::Trickle:
        if (!s.send(fd, ok + "Connection: close\r\n\r\n"))
            return;
        while (s.send(fd, "x") && !s.waitForStop(1s)) {
        }
        break;
    case Case::SlowBody:
        if (!s.send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n"))
            return;
        for (int i = 0; i < 20 && !s.waitForStop(20ms); ++i)
            s.send(fd, "t");
        break;
    case Case::EndlessBody: {
        if (!s.send(fd, ok + "Connection: close\r\n\r\n"))
            return;
        const std::string block(64 * 1024, 'y');
        // Bounded all the same, so that a client that never stops cannot hold the test.
        for (int i = 0; i < 64 * 1024 && s.send(fd, block); ++i) {
        }
        break;
    }
    case Case::ShortOfAnnounced:
        s.send(fd, ok + "Content-Length: 1073741824\r\nConnection: close\r\n\r\nshort");
        break;
    case Case::BadStatusLine:
        s.send(fd, "HTTP/1.1 OK ABC DEF\r\nxyz\r\n\r\nbody");
        break;
    case Case::BadHeaders:
        s.send(fd, std::string("HTTP/1.1 200 OK\r\nno colon here\r\nX-Nul: a") + '\0' +
                       "b\r\nContent-Length: -5\r\n: empty name\r\nConnection: close\r\n\r\n"
                       "body");
        break;
    case Case::BadLength:
        s.send(fd, "HTTP/1.1 200 OK\r\nno colon here\r\n: empty name\r\n"
                   "Content-Length: many\r\n\r\nbody");
        break;
    case Case::ManyHeaders: {
        std::string h = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
        for (int i = 0; i < 10000; ++i)
            h += "X-Header-" + std::to_string(i) + ": value\r\n";
        s.send(fd, h + "Content-Length: 2\r\nConnection: close\r\n\r\nok");
        break;
    }
    case Case::RedirectLoop: {
        const std::string target = head.substr(4, head.find(' ', 4) - 4);
        s.send(fd, RawServer::response(302, "Found", "", "Location: " + target + "\r\n"));
        break;
    }
    case Case::RedirectToFile:
        s.send(fd, RawServer::response(302, "Found", "", "Location: file:///etc/passwd\r\n"));
        break;
    case Case::BadChunked:
        s.send(fd, ok + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                        "4\r\nabcd\r\nZZZ\r\nabc\r\n0\r\n\r\n");
        break;
    case Case::ResetMidBody:
        if (s.send(fd, ok + "Content-Length: 200000\r\n\r\n" + std::string(100000, 'r')))
            RawServer::reset(fd);
        break;
    }
}

inline RawServer::Handler handler(Case c)
{
    return [c](RawServer& s, int fd, const std::string& head) { serve(c, s, fd, head); };
}

inline std::unique_ptr<RawServer> server(Case c)
{
    return std::make_unique<RawServer>(handler(c));
}

// A server that answers every request well, for the requests that must go on meanwhile.
inline std::unique_ptr<RawServer> goodServer(const std::string& body = "good page")
{
    return std::make_unique<RawServer>([body](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", body, "Content-Type: text/html\r\n"));
    });
}

// Calls stop() once ms have passed, unless the object is destroyed first.
class Watchdog
{
  public:
    Watchdog(int ms, std::function<void()> stop)
        : m_thread([this, ms, stop = std::move(stop)] {
              std::unique_lock lock(m_mutex);
              if (!m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; }))
                  stop();
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

// Resident memory of this process in bytes.
inline qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * qint64(::sysconf(_SC_PAGESIZE));
}

// How much the resident memory may grow over one case: the clients hold at most a few MiB.
constexpr qint64 MemoryAllowance = 64LL * 1024 * 1024;

// One case's servers, the hostile one and a sound one for the requests that must go on
// meanwhile, and the resident memory before the case.
struct Scene
{
    explicit Scene(Case c, const std::string& goodBody = "good page")
        : hostile(server(c)), good(goodServer(goodBody)), memoryBefore(residentBytes())
    {
    }
    void expectBoundedMemory() const { EXPECT_LT(residentBytes() - memoryBefore, MemoryAllowance); }

    std::unique_ptr<RawServer> hostile;
    std::unique_ptr<RawServer> good;
    qint64 memoryBefore;
};

struct CaseName
{
    template <typename Param> std::string operator()(const testing::TestParamInfo<Param>& i) const
    {
        return name(i.param.which);
    }
};

} // namespace Hostile
