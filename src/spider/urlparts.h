// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>

// The parts of one URL, as the spider compares and resolves them.
class UrlParts
{
  public:
    UrlParts() = default;
    explicit UrlParts(const QByteArray& url) { crack(url); }

    // Splits url; false (and all parts empty) when it is not an absolute URL with a host
    // or a part is longer than the 1023 bytes a part may hold.
    bool crack(const QByteArray& url);
    bool isValid() const { return m_valid; }

    const QByteArray& url() const { return m_url; }
    const QByteArray& scheme() const { return m_scheme; }
    const QByteArray& host() const { return m_host; }
    int port() const { return m_port; }
    const QByteArray& userName() const { return m_user; }
    const QByteArray& password() const { return m_password; }
    const QByteArray& path() const { return m_path; }
    // Query and fragment, with their leading "?" or "#".
    const QByteArray& extraInfo() const { return m_extra; }
    // The path relative links resolve against: a last segment without a dot is taken as a
    // folder, and an empty path is "/".
    const QByteArray& urlPath() const { return m_urlPath; }
    // The registered part of the host used for same-site tests: a.b.c -> b.c, a.b -> a; a host
    // without a dot and a numeric address stand for themselves.
    const QByteArray& domain() const { return m_domain; }

    // scheme://host[:port]urlPath, the base relative links are combined with.
    QByteArray resolutionBase() const;

    static QByteArray pathForResolution(const QByteArray& path);
    static QByteArray domainOf(const QByteArray& host);

  private:
    bool m_valid = false;
    QByteArray m_url, m_scheme, m_host, m_user, m_password, m_path, m_extra, m_urlPath, m_domain;
    int m_port = 0;
};

// The scheme of an address in lower case; http and https, nearly every link's, are shared
// rather than made anew.
QByteArray lowerScheme(QByteArrayView scheme);

// A base address split once, so that the links of a page are combined with it without
// splitting it again for each of them.
class BaseUrl
{
  public:
    BaseUrl() = default;
    explicit BaseUrl(const QByteArray& base);

    const QByteArray& url() const { return m_base; }
    // Combines a relative reference with the base the way a browser does (dot segments
    // removed, nothing percent-encoded). Empty when the result would not fit 1023 bytes or the
    // base is not absolute.
    QByteArray combine(QByteArrayView relative) const;

  private:
    QByteArray m_base;
    bool m_absolute = false;
    qsizetype m_schemeEnd = 0; // the colon after the scheme
    qsizetype m_pathStart = 0; // the end of scheme://authority
    qsizetype m_pathEnd = 0;   // the start of the query or fragment
    qsizetype m_dirEnd = 0;    // just after the path's last "/"
    qsizetype m_hash = -1;     // the first "#"
};

// BaseUrl(base).combine(relative), for a single link.
QByteArray combineUrl(const QByteArray& base, const QByteArray& relative);
