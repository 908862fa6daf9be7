// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "shell/fonts.h"

#include "platform/ansicodec.h"
#include "settings/settingsstore.h"

namespace Fonts {

QFont stored(const QByteArray& name, int pointSize, bool italic, bool bold)
{
    QFont font(Ansi::toUnicode(name));
    font.setPointSize(Settings::usableFontSize(pointSize));
    font.setItalic(italic);
    font.setBold(bold);
    return font;
}

} // namespace Fonts
