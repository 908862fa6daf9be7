// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <string>

// A port on 127.0.0.1 that refuses every connection for the life of the object: a socket is
// bound to it and never listens, so each connection attempt is answered with a reset, and no
// other socket (another test's server under ctest -j) can take the port meanwhile.
class ClosedPort
{
  public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path = "/") const;
    // The same without a path, as the base of addresses.
    QByteArray base() const { return QByteArray::fromStdString(url("")); }

  private:
    int m_fd = -1;
    int m_port = 0;
};

// An address whose host name is refused by the resolver itself: its first label is longer
// than the 63 bytes a DNS name may hold, so no query is built and nothing leaves the machine
// (a name under .invalid would still be asked of the name server).
inline constexpr char unresolvableUrl[] =
    "http://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.invalid/";
