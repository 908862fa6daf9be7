// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// A search of five engines on 127.0.0.1 that each answer after a fixed delay: the time from
// the start to the end of the search with all five asked at once, against the same five
// asked one after another (five searches of one engine each, measured and added up) and the
// slowest of those alone. Each figure is the best of three runs.
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "search/roster.h"
#include "search/searchworkers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <map>
#include <mutex>
#include <thread>

namespace {

const char* const engines[] = {"YahooWeb", "china", "Sohu2", "Sina", "163"};

QByteArray resultPage(const std::string& section)
{
    QByteArray page = "<html><body><ul>\n";
    for (int i = 1; i <= 10; ++i) {
        const QByteArray n = QByteArray::number(i);
        page += "<li><h3><a href=\"http://" + QByteArray::fromStdString(section) + "/" + n +
                "\">T" + n + "</a></h3><p>D" + n + " </p></li>\n";
    }
    return page + "</ul></body></html>\n";
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// One search with the engines switched on in fastsetup.dat (all when `only` is null): the
// milliseconds from its start to its end, best of three, and the rows it found.
std::pair<qint64, int> timeSearch(const QString& dir, const char* only)
{
    QByteArray flags;
    for (const char* section : engines)
        flags += QByteArray("[") + section +
                 "]\nnum=" + (!only || !qstrcmp(only, section) ? "1" : "0") + "\n";
    writeFile(dir + QStringLiteral("/fastsetup.dat"), flags);
    qint64 best = -1;
    int rows = 0;
    for (int run = 0; run < 3; ++run) {
        HttpClients clients;
        SearchWorkers workers(clients);
        QObject receiver;
        bool ended = false;
        rows = 0;
        QElapsedTimer timer;
        timer.start();
        workers.start(
            *Roster::byName("searcherweb"), "kw", &receiver,
            [&](const ResultRow&, ResultList) { ++rows; },
            [&](const SearchOutcome&) { ended = true; });
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const qint64 ms = timer.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    return {best, rows};
}

// delays: milliseconds per engine, in roster order.
void measure(const std::map<std::string, int>& delays, int port, const QString& dir)
{
    QByteArray definitions;
    for (const char* section : engines)
        definitions += QByteArray("[") + section +
                       "]\nsurl=http://127.0.0.1:" + QByteArray::number(port) + "/" + section +
                       "?q=\nstring1=<li>\nstring2=</h3>\nstring3=\"\nstring4=</p>\n"
                       "string5=http\n";
    writeFile(dir + QStringLiteral("/fastsearch.dat"), definitions);

    const auto [together, rows] = timeSearch(dir, nullptr);
    qint64 oneAfterAnother = 0;
    qint64 slowest = 0;
    int singleRows = 0;
    for (const char* section : engines) {
        const auto [ms, found] = timeSearch(dir, section);
        oneAfterAnother += ms;
        slowest = std::max(slowest, ms);
        singleRows += found;
    }
    std::printf("search of 5 engines (delays");
    for (const char* section : engines)
        std::printf(" %d", delays.at(section));
    std::printf(" ms): all at once %lld ms (%d rows); one after another %lld ms (%d rows); "
                "slowest alone %lld ms; %.1fx faster at once\n",
                static_cast<long long>(together), rows, static_cast<long long>(oneAfterAnother),
                singleRows, static_cast<long long>(slowest),
                double(oneAfterAnother) / double(std::max<qint64>(together, 1)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    AppDir::setExeDir(dir.path() + QLatin1Char('/'));
    AppDir::setUserDataDir(dir.path() + QLatin1Char('/'));

    std::map<std::string, int> delays;
    std::mutex mutex;
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server.Get(R"(/(\w+))", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string section = req.matches[1];
        int delay = 0;
        {
            std::lock_guard lock(mutex);
            delay = delays[section];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        res.set_content(resultPage(section).toStdString(), "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    const auto run = [&](std::initializer_list<int> ms) {
        {
            std::lock_guard lock(mutex);
            int i = 0;
            for (int d : ms)
                delays[engines[i++]] = d;
        }
        measure(delays, port, dir.path());
    };
    run({300, 300, 300, 300, 300});
    run({500, 100, 100, 100, 100});
    run({100, 200, 300, 400, 500});

    server.stop();
    serving.join();
    return 0;
}
