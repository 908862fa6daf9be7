// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/urlparts.h"

#include <QList>
#include <algorithm>

namespace {

constexpr qsizetype MaxPart = 1023;

bool isSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// Length of a leading "scheme:" (without the colon), 0 when there is none.
qsizetype schemeLength(const QByteArray& s)
{
    if (s.isEmpty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z')))
        return 0;
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s[i] == ':')
            return i;
        if (!isSchemeChar(s[i]))
            return 0;
    }
    return 0;
}

int defaultPort(const QByteArray& scheme)
{
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    if (scheme == "ftp")
        return 21;
    return 0;
}

QByteArray removeDotSegments(const QByteArray& path)
{
    if (!path.contains('.'))
        return path;
    const QList<QByteArray> in = path.split('/');
    QList<QByteArray> out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QByteArray& seg = in[i];
        const bool last = i == in.size() - 1;
        if (seg == ".") {
            if (last)
                out.append(QByteArray());
        } else if (seg == "..") {
            if (out.size() > 1)
                out.removeLast();
            if (last)
                out.append(QByteArray());
        } else {
            out.append(seg);
        }
    }
    QByteArray result = out.join('/');
    if (path.startsWith('/') && !result.startsWith('/'))
        result.prepend('/');
    return result;
}

} // namespace

bool UrlParts::crack(const QByteArray& url)
{
    *this = UrlParts();
    m_url = url;
    const qsizetype sl = schemeLength(url);
    if (sl == 0 || url.mid(sl, 3) != "://")
        return false;
    QByteArray scheme = url.left(sl).toLower();
    const qsizetype authStart = sl + 3;
    qsizetype authEnd = authStart;
    while (authEnd < url.size() && url[authEnd] != '/' && url[authEnd] != '?' &&
           url[authEnd] != '#')
        ++authEnd;
    QByteArray authority = url.mid(authStart, authEnd - authStart);
    QByteArray user, password;
    const qsizetype at = authority.lastIndexOf('@');
    if (at >= 0) {
        const QByteArray info = authority.left(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = info.indexOf(':');
        user = colon >= 0 ? info.left(colon) : info;
        password = colon >= 0 ? info.mid(colon + 1) : QByteArray();
    }
    QByteArray host = authority;
    QByteArray portText;
    const qsizetype bracket = authority.lastIndexOf(']');
    const qsizetype colon = authority.lastIndexOf(':');
    if (colon >= 0 && colon > bracket) {
        host = authority.left(colon);
        portText = authority.mid(colon + 1);
    }
    int port = defaultPort(scheme);
    if (!portText.isEmpty()) {
        bool ok = false;
        port = portText.toInt(&ok);
        if (!ok || port < 0 || port > 65535)
            return false;
    }
    if (host.isEmpty())
        return false;
    qsizetype extraStart = authEnd;
    while (extraStart < url.size() && url[extraStart] != '?' && url[extraStart] != '#')
        ++extraStart;
    QByteArray path = url.mid(authEnd, extraStart - authEnd);
    QByteArray extra = url.mid(extraStart);
    for (const QByteArray* part : {&scheme, &host, &user, &password, &path, &extra})
        if (part->size() > MaxPart)
            return false;

    m_valid = true;
    m_scheme = scheme;
    m_host = host;
    m_port = port;
    m_user = user;
    m_password = password;
    m_path = path;
    m_extra = extra;
    m_urlPath = pathForResolution(path);
    m_domain = domainOf(host);
    return true;
}

QByteArray UrlParts::pathForResolution(const QByteArray& path)
{
    if (path.isEmpty())
        return "/";
    const QByteArray last = path.mid(path.lastIndexOf('/') + 1);
    if (!last.isEmpty() && !last.contains('.'))
        return path + '/';
    return path;
}

QByteArray UrlParts::domainOf(const QByteArray& host)
{
    // A host without a dot (localhost, an intranet name) is a site of its own, and so is a
    // numeric address: 127.0.0.1 and 10.0.0.1 share no registered name.
    const qsizetype dot = host.lastIndexOf('.');
    if (dot < 1)
        return host;
    if (std::all_of(host.begin(), host.end(),
                    [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
        return host;
    const QByteArray head = host.left(dot);
    const qsizetype again = head.lastIndexOf('.');
    return again >= 0 ? host.mid(again + 1) : head;
}

QByteArray UrlParts::resolutionBase() const
{
    QByteArray base = m_scheme + "://" + m_host;
    if (m_port != 80)
        base += ':' + QByteArray::number(m_port);
    return base + m_urlPath;
}

QByteArray combineUrl(const QByteArray& base, const QByteArray& relative)
{
    const qsizetype bsl = schemeLength(base);
    if (bsl == 0 || base.mid(bsl, 3) != "://")
        return QByteArray();
    QByteArray rel = relative.trimmed();
    QByteArray result;
    if (schemeLength(rel) > 0) {
        result = rel;
    } else if (rel.startsWith("//")) {
        result = base.left(bsl + 1) + rel;
    } else {
        qsizetype authEnd = bsl + 3;
        while (authEnd < base.size() && base[authEnd] != '/' && base[authEnd] != '?' &&
               base[authEnd] != '#')
            ++authEnd;
        const QByteArray origin = base.left(authEnd);
        qsizetype baseExtra = authEnd;
        while (baseExtra < base.size() && base[baseExtra] != '?' && base[baseExtra] != '#')
            ++baseExtra;
        QByteArray basePath = base.mid(authEnd, baseExtra - authEnd);
        if (basePath.isEmpty())
            basePath = "/";

        qsizetype relExtra = 0;
        while (relExtra < rel.size() && rel[relExtra] != '?' && rel[relExtra] != '#')
            ++relExtra;
        QByteArray relPath = rel.left(relExtra);
        relPath.replace('\\', '/');
        const QByteArray relTail = rel.mid(relExtra);

        if (relPath.isEmpty()) {
            if (relTail.startsWith('#')) {
                const qsizetype hash = base.indexOf('#');
                result = (hash >= 0 ? base.left(hash) : base) + relTail;
            } else {
                result = origin + basePath + relTail;
            }
        } else if (relPath.startsWith('/')) {
            result = origin + removeDotSegments(relPath) + relTail;
        } else {
            const QByteArray dir = basePath.left(basePath.lastIndexOf('/') + 1);
            result = origin + removeDotSegments(dir + relPath) + relTail;
        }
    }
    if (result.size() > MaxPart)
        return QByteArray();
    return result;
}
