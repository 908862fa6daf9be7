// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

// The program's title, which message boxes carry: the one the start sets on the application
// object, else "Vantorin".
QString programTitle();
