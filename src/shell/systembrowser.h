// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

// "Open with the default browser": the browser command the user chose in the options window
// when one is stored (started directly, the address as one argument, never through a shell),
// else the desktop's own handler. False when nothing could be started.
bool openInSystemBrowser(const QString& address);
