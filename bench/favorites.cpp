// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Listing and opening a large Favorites folder: 5,000 Internet shortcuts (a quarter with GBK
// names, as copied from an older system) in one folder. Prints the time to list the folder
// (read, classify, sort by pinyin) and to resolve every shortcut to its address.
#include "browser/favorites.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

int main()
{
    QTemporaryDir dir;
    Favorites::setFolderPath(dir.path() + QStringLiteral("/Favorites"));
    Favorites::ensureFolder();
    const QByteArray root = Favorites::nativeFolderPath();
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(i);
        // "新浪" in GBK for every fourth name, UTF-8 Chinese or Latin for the others.
        const QByteArray name = i % 4 == 0   ? "\xD0\xC2\xC0\xCB" + number
                                : i % 4 == 1 ? QStringLiteral("搜狐 %1").arg(i).toUtf8()
                                             : "Site " + number;
        std::FILE* file = std::fopen((root + '/' + name + ".url").constData(), "wb");
        if (!file)
            return 1;
        std::fprintf(file,
                     "[DEFAULT]\r\nBASEURL=http://x.cn/\r\n[InternetShortcut]\r\n"
                     "URL=http://www.site%d.cn/\r\nIconIndex=0\r\n",
                     i);
        std::fclose(file);
    }

    using Clock = std::chrono::steady_clock;
    const auto listStart = Clock::now();
    QList<Favorites::Entry> entries;
    constexpr int rounds = 5;
    for (int r = 0; r < rounds; ++r)
        entries = Favorites::list(root);
    const double listMs =
        std::chrono::duration<double, std::milli>(Clock::now() - listStart).count() / rounds;

    const auto resolveStart = Clock::now();
    int resolved = 0;
    for (const Favorites::Entry& entry : entries)
        resolved += !Favorites::resolve(entry.nativePath).isEmpty();
    const double resolveMs =
        std::chrono::duration<double, std::milli>(Clock::now() - resolveStart).count();

    std::printf("favorites: list %d shortcuts: %.1f ms; resolve all %d: %.1f ms (%.1f us each)\n",
                int(entries.size()), listMs, resolved, resolveMs, resolveMs * 1000 / resolved);
    Favorites::remove({Favorites::Entry::Folder, {}, root});
    return 0;
}
