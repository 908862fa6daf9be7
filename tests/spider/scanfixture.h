// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "common/tempdir.h"
#include "common/testserver.h"
#include "spider/sitescanner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>

// A spider scan against a loopback server, with everything the scan reported collected.
class ScanFixture : public ::testing::Test
{
  protected:
    // Creates one QCoreApplication for the whole process when none exists yet. It is never
    // deleted, and argc and argv are static because Qt requires them to outlive the application
    // object.
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_spider";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override
    {
        // Results go into the per-test folder, so tests never share a results file.
        scan.setFileOfResults(dir.filePath("results.txt"));
        scan.setTimerInterval(20); // the scan ends ten quiet ticks after its last fetch
        QObject::connect(&scan, &SiteScanner::linkFound,
                         [this](const LinkFound& l) { links.push_back(l); });
        QObject::connect(&scan, &SiteScanner::error,
                         [this](const ScanError& e) { errors.push_back(e); });
        QObject::connect(&scan, &SiteScanner::pageReceived,
                         [this](const PageReceived& p) { pages.push_back(p); });
    }

    // Routes through serve() count their hits.
    void serve(const std::string& path, httplib::Server::Handler handler)
    {
        // The hit is counted before the handler runs, under a mutex because httplib calls handlers
        // on its own threads. Counts are keyed by the concrete request path, so a regex route
        // counts each path it matches separately.
        server.server().Get(
            path, [this, path, handler](const httplib::Request& req, httplib::Response& res) {
                {
                    std::lock_guard lock(hitsMutex);
                    ++hitCount[req.path];
                }
                handler(req, res);
            });
    }
    int hits(const std::string& path)
    {
        std::lock_guard lock(hitsMutex);
        // operator[] inserts a zero for a path never requested, so unrequested paths read as 0.
        return hitCount[path];
    }

    // Starts a scan at path and waits for its end; false when Start failed or it hung.
    bool run(const std::string& path, int limitMs = 30000)
    {
        // The server starts only on the first run, after the test has registered its routes.
        if (!server.port())
            server.start();
        QEventLoop loop;
        bool ended = false;
        // working(false) marks the end of the scan. The loop also quits when the singleShot limit
        // fires, and in that case ended stays false.
        auto c = QObject::connect(&scan, &SiteScanner::working, [&](bool on) {
            if (!on) {
                ended = true;
                loop.quit();
            }
        });
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        // On a failed start the connection is dropped and the loop is never entered, so a failure
        // returns at once.
        if (!scan.start(QByteArray::fromStdString(server.url(path)))) {
            QObject::disconnect(c);
            return false;
        }
        loop.exec();
        QObject::disconnect(c);
        EXPECT_TRUE(ended) << "scan did not end";
        return ended;
    }

    QByteArray url(const std::string& path) const
    {
        return QByteArray::fromStdString(server.url(path));
    }

    static void html(httplib::Response& res, const std::string& body)
    {
        // Every page the tests serve goes out as text/html, which the scan needs before it reads a
        // body for links.
        res.set_content(body, "text/html");
    }

    TestDir dir;
    TestServer server;
    SiteScanner scan;
    std::vector<LinkFound> links;
    std::vector<ScanError> errors;
    std::vector<PageReceived> pages;
    std::mutex hitsMutex;
    std::map<std::string, int> hitCount;
};
