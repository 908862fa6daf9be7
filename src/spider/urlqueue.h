// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <deque>

// What travels with a queued URL.
struct UrlObject
{
    QByteArray referrer; // page the link was found on, empty for starting URLs and robots.txt
    int depth = 1;       // 1 for a starting URL
    int retries = 0;     // attempts already made after failures
    int marker = 32;     // link marker code the URL was found with
    bool keepBody = true;
    bool anyType = false; // keep the answer whatever its content type (robots.txt)
};

struct QueuedUrl
{
    QByteArray url;
    UrlObject record;
};

// URLs waiting for a fetch slot, served first in, first out.
class UrlQueue
{
  public:
    void append(const QByteArray& url, const UrlObject& record)
    {
        m_items.push_back({url, record});
    }
    QueuedUrl takeFirst()
    {
        QueuedUrl item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }
    bool isEmpty() const { return m_items.empty(); }
    int count() const { return int(m_items.size()); }
    void clear() { m_items.clear(); }

  private:
    std::deque<QueuedUrl> m_items;
};
