// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/transferfigures.h"

#include <algorithm>
#include <cmath>

// Elapsed time is cut to whole seconds before anything else uses it, so 10 999 ms counts as 10 s
// and the first second counts as 0.
TransferFigures transferFigures(qint64 bytesRead, qint64 total, qint64 elapsedMs, int fileIndex,
                                int fileCount)
{
    TransferFigures f;
    f.elapsedSeconds = std::max<qint64>(0, elapsedMs / 1000);
    if (total > 0) {
        f.percent = std::clamp(int(std::lround(bytesRead * 100.0 / total)), 0, 100);
        if (bytesRead > 0) {
            // The whole transfer takes elapsed × total / bytesRead: 500 of 1000 bytes after 10 s
            // gives 20 s, so 10 s are left; during the first second this is 0.
            const qint64 whole = std::llround(double(total) / bytesRead * f.elapsedSeconds);
            f.secondsLeft = std::max<qint64>(0, whole - f.elapsedSeconds);
        }
    }
    f.kbPerSecond =
        f.elapsedSeconds > 0 ? bytesRead / 1024.0 / f.elapsedSeconds : bytesRead / 1024.0;
    // Earlier files count as done, plus this file's share: file 1 of 4 at 50% gives 25 + 50/4 = 37
    // (integer division).
    if (fileCount > 0)
        f.overallPercent =
            std::min(100, int(std::lround(fileIndex * 100.0 / fileCount)) + f.percent / fileCount);
    return f;
}
