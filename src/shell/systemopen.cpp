// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "shell/systemopen.h"

#include "search/resultinfo.h"
#include "shell/systembrowser.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace SystemOpen {

namespace {

// Turns address text into a QUrl only for http, https and ftp, and for mailto when allowed;
// anything else gives an invalid QUrl. webUrl and linkUrl are its two modes, and the open
// functions hand only such URLs on.
QUrl parse(const QString& address, bool allowMail)
{
    static const QRegularExpression web(QStringLiteral("^(https?|ftp)://"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mail(QStringLiteral("^mailto:"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A scheme is letters and the like before a colon that does not begin a port number.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    const QString text = ResultInfo::trim(address);
    // A backslash refuses the text outright, so Windows-style paths never reach QUrl.
    if (text.isEmpty() || text.contains(QLatin1Char('\\')))
        return {};
    if (allowMail && mail.match(text).hasMatch()) {
        const QUrl url(text, QUrl::TolerantMode);
        // A mailto: with nothing after it has an empty path and is refused.
        return url.isValid() && !url.path().isEmpty() ? url : QUrl();
    }
    QUrl url;
    if (web.match(text).hasMatch())
        url = QUrl(text, QUrl::TolerantMode);
    else if (!scheme.match(text).hasMatch() && !text.startsWith(QLatin1Char('/')))
        url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

} // namespace

QUrl webUrl(const QString& address)
{
    return parse(address, false);
}

QUrl linkUrl(const QString& address)
{
    return parse(address, true);
}

bool openInDefaultBrowser(const QString& address)
{
    const QUrl url = webUrl(address);
    // The normalised URL text, not the raw address, goes to the system browser.
    return url.isValid() && openInSystemBrowser(url.toString());
}

QString noBrowserText(const QString& address)
{
    return QStringLiteral("系统中没有找到默认浏览器，无法打开 %1。\n"
                          "可以在“Vantorin设置”的“网络设置”页中选择浏览器。")
        .arg(webUrl(address).toString());
}

bool openLink(const QString& address)
{
    const QUrl url = linkUrl(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace SystemOpen
