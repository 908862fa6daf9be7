// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unistd.h>

namespace Fuzz {

// A broken promise of the code under test; libFuzzer reports the abort with the input.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);         \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

inline QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

inline QByteArray takeField(FuzzedDataProvider& fdp, size_t maxLength)
{
    return bytes(fdp.ConsumeRandomLengthString(maxLength));
}

inline QByteArray takeRest(FuzzedDataProvider& fdp)
{
    return bytes(fdp.ConsumeRemainingBytesAsString());
}

// A file of this process in memory-backed storage when there is any: the targets write files
// on every input, and the atomic writes flush them to disk.
inline QString scratchFile(const char* name)
{
    const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/vantorin-fuzz-%1-%2").arg(::getpid()).arg(QLatin1String(name));
}

inline void writeFile(const QString& path, const QByteArray& contents)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(contents) == contents.size());
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace Fuzz
