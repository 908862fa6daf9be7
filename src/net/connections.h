// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <memory>

namespace Net {

// Open connections kept between transfers, so a series of requests to one server (scheme,
// host and port) reuses its connection instead of opening a new one each time. Shared by the
// transfers of one owner (an HTTP client instance, a downloader, a site scan); the connections
// close when the owner and its last running transfer are gone.
class Connections
{
  public:
    Connections();
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    struct Pool;
    Pool& pool() { return *m_pool; }

  private:
    std::unique_ptr<Pool> m_pool;
};

} // namespace Net
