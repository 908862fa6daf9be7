// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QtGlobal>
#include <unistd.h>

// Settings every benchmark with a window needs before its QApplication is made: offscreen when
// there is no screen, and the web engine without its sandbox when run as root (it refuses to
// start otherwise).
inline void prepareGuiBench()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
