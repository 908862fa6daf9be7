// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "settings/optionsrules.h"

#include "net/httpclient.h"
#include "platform/ansicodec.h"
#include "settings/browsercommand.h"
#include "settings/settingsstore.h"

namespace OptionsRules {

void applyProxy(const HttpClients& clients, const ProxySettings& proxy)
{
    // Each client id is visited, and only those that takesProxy accepts receive the settings.
    for (HttpClientId id : HttpClients::All)
        if (HttpClients::takesProxy(id))
            clients.client(id)->setProxy(proxy);
}

std::optional<QByteArray> commandOnConfirm(bool makeDefault, const QString& chosenPath,
                                           const QByteArray& shownCommand)
{
    // When the box is unticked, the shown command is returned as it is, even when empty.
    if (!makeDefault)
        return shownCommand;
    // A blank path would give a command whose quoted program is empty, which parse rejects.
    if (chosenPath.trimmed().isEmpty())
        return std::nullopt;
    return BrowserCommand::forBrowser(chosenPath);
}

std::optional<QByteArray> commandToRestore(const QByteArray& oldSet)
{
    // Only a blank saved command is withheld; any other text is returned untouched, surrounding
    // blanks included.
    if (oldSet.trimmed().isEmpty())
        return std::nullopt;
    return oldSet;
}

QByteArray editedText(const QString& now, const QByteArray& loaded)
{
    // The loaded bytes are decoded and compared with the field. If they match, the original bytes
    // are kept, so bytes the character set cannot show survive an unedited confirm.
    return now == Ansi::toUnicode(loaded) ? loaded : Ansi::fromUnicode(now);
}

QString proxyServerProblem(bool useProxy, const QString& server)
{
    const QString trimmed = server.trimmed();
    // An empty address passes while the proxy is off.
    if (trimmed.isEmpty())
        return useProxy ? QStringLiteral("使用代理时必须填写地址") : QString();
    for (const QChar c : trimmed)
        if (c.isSpace())
            return QStringLiteral("地址中不能有空格");
    return {};
}

QString proxyPortProblem(const QString& text, int* port)
{
    const QString trimmed = text.trimmed();
    // At most five digits keep toInt within range. "080" reads as 80; "0", "99999" and "+80" are
    // refused.
    bool digits = !trimmed.isEmpty() && trimmed.size() <= 5;
    for (const QChar c : trimmed)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int value = digits ? trimmed.toInt() : 0;
    if (value < 1 || value > 65535)
        return QStringLiteral("端口号须为 1-65535");
    // On a refusal, port is left as it was.
    if (port)
        *port = value;
    return {};
}

QString fontSizeProblem(int size)
{
    // For example, 5 is refused and 6 and 72 are accepted.
    if (size >= Settings::MinFontSize && size <= Settings::MaxFontSize)
        return {};
    return QStringLiteral("字号必须在 %1 到 %2 磅之间，已保留原来的字体")
        .arg(Settings::MinFontSize)
        .arg(Settings::MaxFontSize);
}

} // namespace OptionsRules
