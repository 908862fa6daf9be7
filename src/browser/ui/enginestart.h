// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

// What the web engine needs before the application object exists.
namespace EngineStart {

// The engine cannot start its sandbox for the root user and would end the program the first
// time a page is shown. Run as root, the sandbox is switched off (unless the environment
// already says what to do) and a note says so once on stderr. Returns whether it switched.
bool prepareForUser(bool isRoot);

// The note written on stderr when the sandbox is switched off.
QString rootNote();

// Why a page's engine process ended, for the user; empty when it ended normally.
QString failureText(int terminationStatus, int exitCode);

} // namespace EngineStart
