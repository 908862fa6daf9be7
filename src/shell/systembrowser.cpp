// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "shell/systembrowser.h"

#include "settings/browsercommand.h"

#include <QDesktopServices>
#include <QUrl>

// Tries the stored browser command first. Only when none is stored does it fall back to the
// desktop handler, and then only for an address that passes BrowserCommand::isSafeAddress. A
// refused or failed stored command returns false with no fallback.
bool openInSystemBrowser(const QString& address)
{
    switch (BrowserCommand::openWithStored(address)) {
    case BrowserCommand::OpenResult::Started:
        return true;
    case BrowserCommand::OpenResult::NoCommand:
        break;
    case BrowserCommand::OpenResult::Refused:
    case BrowserCommand::OpenResult::Failed:
        return false;
    }
    if (!BrowserCommand::isSafeAddress(address))
        return false;
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}
