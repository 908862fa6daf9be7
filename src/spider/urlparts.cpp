// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/urlparts.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// The longest part crack accepts, and the longest address combine returns.
constexpr qsizetype MaxPart = 1023;

// Characters allowed in a scheme after its first letter.
bool isSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// Length of a leading "scheme:" (without the colon), 0 when there is none.
qsizetype schemeLength(QByteArrayView s)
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

// Where the authority after "scheme://" at from ends: at the first "/", "?" or "#".
qsizetype authorityEnd(QByteArrayView s, qsizetype from)
{
    while (from < s.size() && s[from] != '/' && s[from] != '?' && s[from] != '#')
        ++from;
    return from;
}

// Where the path from from ends: at the first "?" or "#".
qsizetype pathEnd(QByteArrayView s, qsizetype from)
{
    while (from < s.size() && s[from] != '?' && s[from] != '#')
        ++from;
    return from;
}

// The port assumed when the address has none; other schemes get 0.
int defaultPort(QByteArrayView scheme)
{
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    if (scheme == "ftp")
        return 21;
    return 0;
}

// True when a segment of path is "." or "..": only then does removing them change it.
bool hasDotSegment(const char* path, qsizetype size)
{
    // Example: "/a/./b" and "/a/.." are true. "/a.b/c" is false, because that dot follows a
    // letter, and "/a/..x" is false, because the dots are followed by more text.
    const char* end = path + size;
    // Each search runs from one past the last dot over the bytes left.
    for (auto* dot = static_cast<const char*>(std::memchr(path, '.', size_t(size))); dot;
         dot = static_cast<const char*>(std::memchr(dot + 1, '.', size_t(end - dot - 1)))) {
        if (dot != path && dot[-1] != '/')
            continue;
        const char* after = dot + 1;
        if (after == end || *after == '/' ||
            (*after == '.' && (after + 1 == end || after[1] == '/')))
            return true;
    }
    return false;
}

// The pieces one after the other, made in one allocation.
QByteArray joined(std::initializer_list<QByteArrayView> pieces)
{
    // The sizes are summed and one uninitialized buffer is filled. An empty piece is skipped
    // because its data pointer may be null.
    qsizetype size = 0;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray out(size, Qt::Uninitialized);
    char* at = out.data();
    for (const QByteArrayView piece : pieces) {
        if (!piece.isEmpty())
            std::memcpy(at, piece.data(), size_t(piece.size()));
        at += piece.size();
    }
    return out;
}

QByteArray removeDotSegments(const QByteArray& path)
{
    // Most paths have no dot segment and come back unchanged, without a split.
    if (!hasDotSegment(path.constData(), path.size()))
        return path;
    // "." is dropped and ".." drops the segment before it. The first segment is never dropped: for
    // a rooted path it is the empty one before the leading '/'. A trailing "." or ".." leaves an
    // empty last segment, so the result ends in '/'. Example: "/a/b/../c" splits to ["", "a", "b",
    // "..", "c"], keeps ["", "a", "c"] and gives "/a/c"; "/a/.." gives "/".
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
    // Keeps a rooted path rooted when the segments left do not join to a leading '/'.
    if (path.startsWith('/') && !result.startsWith('/'))
        result.prepend('/');
    return result;
}

} // namespace

// For http and https in any case, the stored arrays are returned; any other scheme is lowered.
QByteArray lowerScheme(QByteArrayView scheme)
{
    static const QByteArray http = QByteArrayLiteral("http");
    static const QByteArray https = QByteArrayLiteral("https");
    if (scheme.compare(http, Qt::CaseInsensitive) == 0)
        return http;
    if (scheme.compare(https, Qt::CaseInsensitive) == 0)
        return https;
    return scheme.toByteArray().toLower();
}

bool UrlParts::crack(const QByteArray& url, const UrlParts* near)
{
    *this = UrlParts();
    m_url = url;
    const QByteArrayView whole(url);
    const qsizetype sl = schemeLength(whole);
    if (sl == 0 || !whole.sliced(sl).startsWith("://"))
        return false;
    const qsizetype authStart = sl + 3;
    const qsizetype authEnd = authorityEnd(whole, authStart);
    QByteArrayView authority = whole.sliced(authStart, authEnd - authStart);
    QByteArrayView user, password;
    // User info ends at the last '@' of the authority. The password starts after the first ':' in
    // it and is empty when there is none.
    const qsizetype at = authority.lastIndexOf('@');
    if (at >= 0) {
        const QByteArrayView info = authority.first(at);
        authority = authority.sliced(at + 1);
        const qsizetype colon = info.indexOf(':');
        user = colon >= 0 ? info.first(colon) : info;
        password = colon >= 0 ? info.sliced(colon + 1) : QByteArrayView();
    }
    QByteArrayView host = authority;
    QByteArrayView portText;
    // A port colon must come after the last ']', so the colons of a bracketed host are not read as
    // a port: "[::1]:81" gives host "[::1]" and port 81, and "[::1]" alone gives no port.
    const qsizetype bracket = authority.lastIndexOf(']');
    const qsizetype colon = authority.lastIndexOf(':');
    if (colon >= 0 && colon > bracket) {
        host = authority.first(colon);
        portText = authority.sliced(colon + 1);
    }
    const QByteArrayView schemeText = whole.first(sl);
    const QByteArray scheme = lowerScheme(schemeText);
    int port = defaultPort(scheme);
    // An empty port text, as in "h:/", keeps the scheme's default.
    if (!portText.isEmpty()) {
        bool ok = true;
        // Plain digits, the usual form, are read here; the rest as QByteArray reads numbers.
        if (portText.size() <= 5 && std::all_of(portText.begin(), portText.end(),
                                                [](char c) { return c >= '0' && c <= '9'; })) {
            // At most 5 digits, so the value is at most 99999, and it fits an int before the range
            // check below.
            port = 0;
            for (const char c : portText)
                port = port * 10 + (c - '0');
        } else {
            // Other forms, such as "+80" or more than five digits, are read by toInt. A failure
            // there rejects the address.
            port = portText.toInt(&ok);
        }
        if (!ok || port < 0 || port > 65535)
            return false;
    }
    if (host.isEmpty())
        return false;
    const qsizetype extraStart = pathEnd(whole, authEnd);
    const QByteArrayView path = whole.sliced(authEnd, extraStart - authEnd);
    const QByteArrayView extra = whole.sliced(extraStart);
    // Any part longer than MaxPart rejects the address.
    for (const QByteArrayView part : {schemeText, host, user, password, path, extra})
        if (part.size() > MaxPart)
            return false;

    m_valid = true;
    m_scheme = scheme;
    // When the host is the same as a valid near's, its host array and domain are reused, and
    // domainOf is not run.
    const bool nearHost = near && near->m_valid && host == QByteArrayView(near->m_host);
    m_host = nearHost ? near->m_host : host.toByteArray();
    m_port = port;
    m_user = user.toByteArray();
    m_password = password.toByteArray();
    m_path = path.toByteArray();
    m_extra = extra.toByteArray();
    m_urlPath = pathForResolution(m_path);
    m_domain = nearHost ? near->m_domain : domainOf(m_host);
    return true;
}

// An empty path is "/". A last segment without a dot is taken as a folder and gets a '/': "/dir"
// becomes "/dir/", while "/a/b.html" and "/a/" stay as they are.
QByteArray UrlParts::pathForResolution(const QByteArray& path)
{
    static const QByteArray root = QByteArrayLiteral("/");
    if (path.isEmpty())
        return root;
    const QByteArrayView last = QByteArrayView(path).sliced(path.lastIndexOf('/') + 1);
    if (!last.isEmpty() && !last.contains('.'))
        return path + '/';
    return path;
}

// The path up to and including its last '/': "/a/b.gif" gives "/a/". A path with no '/' gives an
// empty result.
QByteArray UrlParts::folderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

QByteArray UrlParts::domainOf(const QByteArray& host)
{
    // A host without a dot (localhost, an intranet name) is a site of its own, and so is a
    // numeric address: 127.0.0.1 and 10.0.0.1 share no registered name.
    const qsizetype dot = host.lastIndexOf('.');
    // Covers a host with no dot, and one whose only dot is its first byte.
    if (dot < 1)
        return host;
    if (std::all_of(host.begin(), host.end(),
                    [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
        return host;
    const qsizetype again = host.lastIndexOf('.', dot - 1);
    return again >= 0 ? host.mid(again + 1) : host.left(dot);
}

QByteArray UrlParts::resolutionBase() const
{
    QByteArray base = m_scheme + "://" + m_host;
    if (m_port != 80)
        base += ':' + QByteArray::number(m_port);
    return base + m_urlPath;
}

BaseUrl::BaseUrl(const QByteArray& base) : m_base(base)
{
    const qsizetype sl = schemeLength(base);
    if (sl == 0 || !QByteArrayView(base).sliced(sl).startsWith("://"))
        return;
    m_absolute = true;
    m_schemeEnd = sl;
    m_pathStart = authorityEnd(base, sl + 3);
    m_pathEnd = pathEnd(base, m_pathStart);
    // An empty path stands for "/", which the base does not hold: then m_dirEnd is 0.
    if (m_pathEnd > m_pathStart)
        m_dirEnd = base.lastIndexOf('/', m_pathEnd - 1) + 1;
    m_hash = base.indexOf('#');
}

QByteArray BaseUrl::combine(QByteArrayView relative) const
{
    if (!m_absolute)
        return QByteArray();
    // A reference with a scheme is taken as it is. One starting with "//" keeps only the base's
    // scheme. Any other is joined to the base's parts.
    const QByteArrayView rel = relative.trimmed();
    QByteArray result;
    if (schemeLength(rel) > 0) {
        result = rel.toByteArray();
    } else if (rel.startsWith("//")) {
        result = joined({QByteArrayView(m_base.constData(), m_schemeEnd + 1), rel});
    } else {
        const qsizetype relExtra = pathEnd(rel, 0);
        const QByteArrayView relPath = rel.first(relExtra);
        const QByteArrayView relTail = rel.sliced(relExtra);
        const QByteArrayView origin(m_base.constData(), m_pathStart);
        if (relPath.isEmpty()) {
            // A reference that is only a fragment replaces the base's fragment and keeps
            // everything before it. A query alone keeps the base's path and drops its query and
            // fragment.
            if (relTail.startsWith('#')) {
                const qsizetype keep = m_hash >= 0 ? m_hash : m_base.size();
                result = joined({QByteArrayView(m_base.constData(), keep), relTail});
            } else {
                const QByteArrayView basePath =
                    m_pathEnd > m_pathStart
                        ? QByteArrayView(m_base).sliced(m_pathStart, m_pathEnd - m_pathStart)
                        : QByteArrayView("/");
                result = joined({origin, basePath, relTail});
            }
        } else {
            // origin, then the path: the reference alone when it starts at the root, else the
            // base's folder and the reference; then the reference's query and fragment.
            const bool rooted = relPath[0] == '/' || relPath[0] == '\\';
            const QByteArrayView folder =
                rooted         ? QByteArrayView()
                : m_dirEnd > 0 ? QByteArrayView(m_base).sliced(m_pathStart, m_dirEnd - m_pathStart)
                               : QByteArrayView("/");
            result = joined({origin, folder, relPath, relTail});
            char* added = result.data() + origin.size() + folder.size();
            std::replace(added, added + relPath.size(), '\\', '/');
            const qsizetype pathSize = folder.size() + relPath.size();
            if (hasDotSegment(result.constData() + origin.size(), pathSize)) {
                const QByteArray cleaned =
                    removeDotSegments(result.sliced(origin.size(), pathSize));
                result = joined({origin, cleaned, relTail});
            }
        }
    }
    // A result over MaxPart is returned empty, as is a failure.
    if (result.size() > MaxPart)
        return QByteArray();
    return result;
}

QByteArray combineUrl(const QByteArray& base, const QByteArray& relative)
{
    // Builds a BaseUrl for this one call. Keeping a BaseUrl instead saves that work when one base
    // combines many references.
    return BaseUrl(base).combine(relative);
}
