// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

// Files that must not outlive the process: they are removed when it ends on SIGINT, SIGTERM or
// SIGHUP (Ctrl+C, kill, a closed terminal), after which the signal takes its normal course.
// Handlers are installed on first use, only for signals nobody else handles. A kill that cannot
// be caught (SIGKILL) leaves the files for the next start to sweep.
namespace ExitCleanup {

// Returns a ticket for forget(), or -1 when every slot is taken or the path is too long.
int removeOnSignal(const QString& path);
void forget(int ticket);

} // namespace ExitCleanup
