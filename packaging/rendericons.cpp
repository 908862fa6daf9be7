// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Renders the program icon into an icon-theme tree: DIR/<size>x<size>/apps/vantorin.png.
#include "shell/icons.h"

#include <QDir>
#include <QImage>
#include <cstdio>

// Each SIZE argument in turn is parsed, its directory is created and the program image is saved
// there as PNG. The first bad size or failed write stops the run, and sizes written before it stay
// on disk.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vantorin-icons DIR SIZE...\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        // toInt gives 0 for text that is not a number, so "abc" fails the range check below, just
        // as 0, negative sizes and anything over 1024 do.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "vantorin-icons: bad size %s\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = dir + QStringLiteral("/vantorin.png");
        if (!QDir().mkpath(dir) || !Icons::programImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "vantorin-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
