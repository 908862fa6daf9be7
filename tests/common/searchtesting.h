// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "common/testserver.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Helpers for the search tests: definition files pointing at a loopback server, and that
// server.
namespace SearchTesting {

// A fastsearch.dat section whose page lies at base + "/" + section: records "<li>" ..
// "</h3>", link from "http" to the closing quote, description up to "</p>".
QByteArray loopbackSection(const QByteArray& section, const QByteArray& base);
// A result page in that form with one record per (link, title, description).
QByteArray listPage(const QList<QList<QByteArray>>& records);

// A loopback server answering GET /<section>?... with the page set for that section (404
// when none), recording every request target in order. A request with a parameter page=N
// gets addresses http://<section>/N/... in place of http://<section>/... One section can be made to
// hang until release(), after which its page is served.
class PageServer
{
  public:
    PageServer();
    ~PageServer();
    // "http://127.0.0.1:<port>"
    QByteArray base() const { return m_base; }
    // The section's page: one listPage record per number 1..count, linking to
    // http://<section>/<n> with title T<n> and description D<n>.
    void serve(const std::string& section, int count = 1, int status = 200);
    // The section's page as given.
    void servePage(const std::string& section, const std::string& body, int status = 200);
    void hangOn(const std::string& section);
    void release();
    // Waits until `count` requests of the section have come and been held back by hangOn()
    // (a held request waits until release()); false after timeoutMs.
    bool waitForHeld(const std::string& section, int count = 1, int timeoutMs = 10000);
    std::vector<std::string> targets();
    // The section part of each request target, in order.
    std::vector<std::string> sections();
    // The same, sorted: engines of one search are asked at once, in no fixed order.
    std::vector<std::string> sortedSections();
    // The User-Agent header of the last request for the section ("" when none was sent).
    std::string userAgent(const std::string& section);
    void clear();

  private:
    TestServer m_server;
    QByteArray m_base;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_release = false;
    std::string m_hangOn;
    std::map<std::string, int> m_held; // requests held back so far, by section
    std::vector<std::string> m_targets;
    std::map<std::string, std::string> m_agents;
    std::map<std::string, std::pair<int, std::string>> m_pages;
};

} // namespace SearchTesting
