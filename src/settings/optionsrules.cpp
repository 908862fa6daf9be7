#include "settings/optionsrules.h"

#include "net/httpclient.h"
#include "platform/ansicodec.h"
#include "settings/browsercommand.h"

namespace OptionsRules {

void applyProxy(const HttpClients& clients, const ProxySettings& proxy)
{
    for (HttpClientId id : HttpClients::All)
        if (HttpClients::takesProxy(id))
            clients.client(id)->setProxy(proxy);
}

std::optional<QByteArray> commandOnConfirm(bool makeDefault, const QString& chosenPath,
                                           const QByteArray& shownCommand)
{
    if (!makeDefault)
        return shownCommand;
    if (chosenPath.trimmed().isEmpty())
        return std::nullopt;
    return BrowserCommand::forBrowser(chosenPath);
}

std::optional<QByteArray> commandToRestore(const QByteArray& oldSet)
{
    if (oldSet.trimmed().isEmpty())
        return std::nullopt;
    return oldSet;
}

QByteArray editedText(const QString& now, const QByteArray& loaded)
{
    return now == Ansi::toUnicode(loaded) ? loaded : Ansi::fromUnicode(now);
}

} // namespace OptionsRules
