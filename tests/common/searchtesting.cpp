// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/searchtesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace SearchTesting {

QByteArray loopbackSection(const QByteArray& section, const QByteArray& base)
{
    return "[" + section + "]\n" + "surl=" + base + "/" + section + "?q=\n" + "surl2=&n=1\n" +
           "string1=<li>\nstring2=</h3>\nstring3=\"\nstring4=</p>\nstring5=http\n";
}

QByteArray listPage(const QList<QList<QByteArray>>& records)
{
    QByteArray page = "<html><body><ul>\n";
    for (const QList<QByteArray>& r : records)
        page += "<li><h3><a href=\"" + r.value(0) + "\">" + r.value(1) + "</a></h3><p>" +
                r.value(2) + " </p></li>\n";
    return page + "</ul></body></html>\n";
}

PageServer::PageServer()
{
    // The route matches a single path segment of word characters; the query string is not part of
    // the matched path.
    m_server.server().Get(R"(/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string section = req.matches[1];
        std::unique_lock lock(m_mutex);
        // The target and User-Agent are recorded before any hold, so a held request already shows
        // in targets().
        m_targets.push_back(req.target);
        m_agents[section] = req.get_header_value("User-Agent");
        m_changed.notify_all();
        if (section == m_hangOn) {
            // Once released, the page is served as usual.
            ++m_held[section];
            m_changed.notify_all();
            // wait_for releases the lock while waiting; if 20 s pass without release() the handler
            // returns without a page. m_release is never reset, so after release() later requests
            // pass straight through, though each is still counted as held.
            if (!m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_release; }))
                return;
        }
        auto it = m_pages.find(section);
        if (it == m_pages.end()) {
            res.status = 404;
            return;
        }
        res.status = it->second.first;
        std::string body = it->second.second;
        // A request for a further page gets that page's own addresses.
        if (req.has_param("page")) {
            const std::string from = "\"http://" + section + "/";
            const std::string to = from + req.get_param_value("page") + "/";
            for (size_t at = body.find(from); at != std::string::npos;
                 at = body.find(from, at + to.size()))
                body.replace(at, from.size(), to);
        }
        res.set_content(body, "text/html");
    });
    m_server.start();
    m_base = QByteArray::fromStdString(m_server.url(""));
}

PageServer::~PageServer()
{
    // Released first so that handlers waiting on a hang wake at once instead of holding up the
    // server's stop for up to 20 s.
    release();
    m_server.stop();
}

void PageServer::serve(const std::string& section, int count, int status)
{
    QList<QList<QByteArray>> records;
    // Records are numbered from 1; a count of 0 gives a list page with no records. Any earlier
    // page of the section is replaced.
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        records.append(
            {"http://" + QByteArray::fromStdString(section) + "/" + n, "T" + n, "D" + n});
    }
    std::lock_guard lock(m_mutex);
    m_pages[section] = {status, listPage(records).toStdString()};
}

void PageServer::servePage(const std::string& section, const std::string& body, int status)
{
    std::lock_guard lock(m_mutex);
    m_pages[section] = {status, body};
}

std::vector<std::string> PageServer::sortedSections()
{
    std::vector<std::string> out = sections();
    std::sort(out.begin(), out.end());
    return out;
}

std::string PageServer::userAgent(const std::string& section)
{
    std::lock_guard lock(m_mutex);
    auto it = m_agents.find(section);
    return it == m_agents.end() ? std::string() : it->second;
}

void PageServer::hangOn(const std::string& section)
{
    std::lock_guard lock(m_mutex);
    m_hangOn = section;
}

void PageServer::release()
{
    std::lock_guard lock(m_mutex);
    m_release = true;
    m_changed.notify_all();
}

bool PageServer::waitForHeld(const std::string& section, int count, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // operator[] adds a zero count for a section not yet seen.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_held[section] >= count; });
}

std::vector<std::string> PageServer::targets()
{
    std::lock_guard lock(m_mutex);
    return m_targets;
}

std::vector<std::string> PageServer::sections()
{
    std::vector<std::string> out;
    for (const std::string& target : targets())
        out.push_back(target.substr(1, target.find('?') - 1));
    return out;
}

void PageServer::clear()
{
    std::lock_guard lock(m_mutex);
    // Only the targets are cleared; pages, User-Agents, hold counts and release state stay.
    m_targets.clear();
}

} // namespace SearchTesting
