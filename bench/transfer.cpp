// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Loopback throughput of the HTTP client and the downloader: one large body, then many small
// requests one at a time and all at once, from a server that closes every connection and
// from one that keeps it open. Prints MB/s, requests/s and the connections the transfer
// engine opened; asserts nothing.
// Each figure is the median of several rounds (5, or the second argument), with the slowest and
// the fastest round beside it: on a shared machine one busy moment can slow a round of small
// requests tenfold, and a single round then reports a change that is not there.
// The server is a bare thread-per-connection one with a deep backlog: a shallow backlog drops
// simultaneous connects, which then wait a second for the SYN retry and swamp the figures.
#include "net/downloader.h"
#include "net/httpclient.h"
#include "net/transferengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class Server
{
  public:
    Server()
        : m_big(answer(std::string(32 * 1024 * 1024, 'b'))),
          m_small(answer(std::string(2048, 's'))), m_kept(answer(std::string(2048, 'k'), true))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 1024);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_acceptor = std::thread([this] { run(); });
    }
    ~Server()
    {
        m_stop = true;
        m_acceptor.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }

  private:
    void run()
    {
        const std::string& big = m_big;
        const std::string& small = m_small;
        const std::string& kept = m_kept;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                continue;
            std::thread([c, &big, &small, &kept] {
                // "/keep" answers leave the connection open for the next request.
                for (bool again = true; again;) {
                    std::string head;
                    char buf[4096];
                    while (head.find("\r\n\r\n") == std::string::npos) {
                        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                        if (n <= 0)
                            break;
                        head.append(buf, size_t(n));
                    }
                    if (head.find("\r\n\r\n") == std::string::npos)
                        break;
                    again = head.find("/keep") != std::string::npos;
                    const std::string& out = again                                    ? kept
                                             : head.find("/big") != std::string::npos ? big
                                                                                      : small;
                    size_t done = 0;
                    while (done < out.size()) {
                        const ssize_t n =
                            ::send(c, out.data() + done, out.size() - done, MSG_NOSIGNAL);
                        if (n <= 0)
                            break;
                        done += size_t(n);
                    }
                }
                ::close(c);
            }).detach();
        }
    }
    static std::string answer(const std::string& body, bool keep = false)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
               (keep ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n") + body;
    }

    const std::string m_big;
    const std::string m_small;
    const std::string m_kept;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
};

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

struct Figure
{
    double median = 0;
    double slowest = 0;
    double fastest = 0;
};

// Runs round (which returns its rate) count times: the median rate and the two extremes.
template <typename Round> Figure measure(int count, Round round)
{
    std::vector<double> rates;
    for (int i = 0; i < count; ++i)
        rates.push_back(round());
    std::sort(rates.begin(), rates.end());
    return {rates[rates.size() / 2], rates.front(), rates.back()};
}

// "label  median unit (detail)  [slowest-fastest]"
void print(const char* label, const Figure& f, int decimals, const char* unit,
           const std::string& detail = {})
{
    std::printf("%s %8.*f %s%s   [rounds %.*f-%.*f]\n", label, decimals, f.median, unit,
                detail.empty() ? "" : (" (" + detail + ")").c_str(), decimals, f.slowest, decimals,
                f.fastest);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    Server server;
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.port());
    const auto perSecond = [](int count, const QElapsedTimer& t) { return count / seconds(t); };

    HttpClients clients;
    HttpClient* client = clients.client(HttpClientId::Quiet);
    client->get(base + "/big"); // warm-up: first touch of the server's pages
    Figure figure = measure(rounds, [&] {
        QElapsedTimer t;
        t.start();
        const QByteArray body = client->get(base + "/big");
        return double(body.size()) / 1e6 / seconds(t);
    });
    print("httpclient  32 MB body  ", figure, 1, "MB/s");

    const auto clientOneAtATime = [&](const char* path) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            client->get(base + path);
        return perSecond(n, t);
    };
    figure = measure(rounds, [&] { return clientOneAtATime("/small"); });
    print("httpclient  2 KB pages  ", figure, 0, "requests/s", "one at a time");

    qint64 opened = Net::connectionsOpened();
    figure = measure(rounds, [&] { return clientOneAtATime("/keep"); });
    print("httpclient  2 KB pages  ", figure, 0, "requests/s",
          "one at a time, kept open, " + std::to_string(Net::connectionsOpened() - opened) +
              " connections in all rounds");

    std::atomic<int> failed{0};
    figure = measure(rounds, [&] {
        QElapsedTimer t;
        t.start();
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&] {
                try {
                    client->get(base + "/small");
                } catch (const HttpError&) {
                    ++failed;
                }
            });
        for (auto& th : threads)
            th.join();
        return perSecond(n, t);
    });
    print("httpclient  2 KB pages  ", figure, 0, "requests/s",
          std::to_string(n) + " threads at once, " + std::to_string(failed.load()) +
              " failed in all rounds");

    Downloader down;
    int done = 0;
    int bad = 0;
    qint64 bytes = 0;
    QObject::connect(&down, &Downloader::finished, [&](const DownloadResult& r) {
        bytes = r.body.size();
        if (r.code != DownloadCode::Ok)
            ++bad;
        ++done;
    });
    const auto waitFor = [&](int count) {
        while (done < count)
            app.processEvents(QEventLoop::WaitForMoreEvents);
    };

    figure = measure(rounds, [&] {
        done = 0;
        QElapsedTimer t;
        t.start();
        down.download({QString::fromLatin1(base + "/big")});
        waitFor(1);
        return double(bytes) / 1e6 / seconds(t);
    });
    print("downloader  32 MB body  ", figure, 1, "MB/s");

    const auto downloaderOneAtATime = [&](const char* path) {
        done = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i) {
            down.download({QString::fromLatin1(base + path)});
            waitFor(i + 1);
        }
        return perSecond(n, t);
    };
    figure = measure(rounds, [&] { return downloaderOneAtATime("/small"); });
    print("downloader  2 KB pages  ", figure, 0, "requests/s", "one at a time");

    opened = Net::connectionsOpened();
    figure = measure(rounds, [&] { return downloaderOneAtATime("/keep"); });
    print("downloader  2 KB pages  ", figure, 0, "requests/s",
          "one at a time, kept open, " + std::to_string(Net::connectionsOpened() - opened) +
              " connections in all rounds");

    bad = 0;
    figure = measure(rounds, [&] {
        done = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            down.download({QString::fromLatin1(base + "/small")});
        waitFor(n);
        return perSecond(n, t);
    });
    print("downloader  2 KB pages  ", figure, 0, "requests/s",
          std::to_string(n) + " at once, " + std::to_string(bad) + " failed in all rounds");

    Downloader::waitForWorkers(5000);
    return 0;
}
