// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// A search of five engines on 127.0.0.1 that each answer after a fixed delay: the time from
// the start to the last row, against the slowest engine alone and against the sum of all
// delays (what asking them one after another would take).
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

// delays: milliseconds per engine, in roster order.
void measure(const std::map<std::string, int>& delays, int port, const QString& dir)
{
    QByteArray definitions;
    for (const char* section : engines)
        definitions += QByteArray("[") + section +
                       "]\nsurl=http://127.0.0.1:" + QByteArray::number(port) + "/" + section +
                       "?q=\nstring1=<li>\nstring2=</h3>\nstring3=\"\nstring4=</p>\n"
                       "string5=http\n";
    QFile file(dir + QStringLiteral("/fastsearch.dat"));
    file.open(QIODevice::WriteOnly);
    file.write(definitions);
    file.close();

    int slowest = 0;
    int sum = 0;
    for (const auto& [section, ms] : delays) {
        slowest = std::max(slowest, ms);
        sum += ms;
    }

    HttpClients clients;
    SearchWorkers workers(clients);
    QObject receiver;
    int rows = 0;
    qint64 lastRow = 0;
    bool ended = false;
    QElapsedTimer timer;
    timer.start();
    workers.start(
        *Roster::byName("searcherweb"), "kw", &receiver,
        [&](const ResultRow&, ResultList) {
            ++rows;
            lastRow = timer.elapsed();
        },
        [&](const SearchOutcome&) { ended = true; });
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("search of 5 engines (delays");
    for (const char* section : engines)
        std::printf(" %d", delays.at(section));
    std::printf(" ms): %d rows, last row after %lld ms; slowest engine %d ms, sum %d ms\n", rows,
                static_cast<long long>(lastRow), slowest, sum);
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
