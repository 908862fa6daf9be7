// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QPixmap>

// The upgrade's side picture (the window's header image and the wizard's 118 x 218 picture),
// drawn rather than shipped.
QPixmap upgradePicture(int width, int height);
