// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QtGlobal>

// What the upgrade wizard shows while a listed file comes in.
struct TransferFigures
{
    int percent = 0;        // of the current file, 0..100; 0 while the size is unknown
    int overallPercent = 0; // of all files
    qint64 elapsedSeconds = 0;
    qint64 secondsLeft = 0;
    double kbPerSecond = 0;
};

// fileIndex is 0-based; total < 0 when the server announced no length.
TransferFigures transferFigures(qint64 bytesRead, qint64 total, qint64 elapsedMs, int fileIndex,
                                int fileCount);
