// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

// The program's version, from the build's project version: the one number the window, the
// package and its metainfo show.
QString programVersion();
