// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// A process killed at any moment of a save never leaves the file half-written or missing:
// a child saves in a loop and is ended, every other time after a random short time, else
// inside a write, by a limit on the size of the files it may write (the write that passes
// it ends the process); the file must then be exactly one of the states the saves produce.
#include "common/tempdir.h"
#include "platform/ini.h"
#include "search/recordfile.h"
#include "settings/enginechoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Iterations = 200;

// The exit status of a child that a write ended: the write that passed the file size limit.
constexpr int EndedInsideAWrite = 71;

// Runs work in a child process until killed after a random delay of up to maxMicros.
void killDuring(const std::function<void()>& work, std::mt19937& random, int maxMicros)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        work();
        ::_exit(0);
    }
    ::usleep(std::uniform_int_distribution<int>(0, maxMicros)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Runs work in a child process that may write files of at most limit bytes: the write that
// would pass it raises SIGXFSZ, whose handler ends the process there, inside that write.
// True when the child ended so (a child that saves nothing for 20 s is ended by an alarm).
bool endInsideAWrite(const std::function<void()>& work, rlim_t limit)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::signal(SIGXFSZ, [](int) { ::_exit(EndedInsideAWrite); });
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::alarm(20);
        work();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == EndedInsideAWrite;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Files a killed save left beside the file, removed; their contents in `left`.
void sweepLeftovers(const QString& dir, const QString& keep, QList<QByteArray>& left)
{
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        if (name != keep) {
            left.append(readAll(dir + QLatin1Char('/') + name));
            QFile::remove(dir + QLatin1Char('/') + name);
        }
    }
}

// Runs a child that saves file in a loop, Iterations times, each ended after a random short
// time or inside a write, cut after a random number of bytes short of the file's present size.
// After each end versionOf(contents, previous) names the state the file is in, -1 for none; the
// next child saves on from there.
void killLoop(TestDir& dir, const QString& file, int seed,
              const std::function<void(int from)>& saves,
              const std::function<int(const QByteArray& contents, int previous)>& versionOf)
{
    std::mt19937 random(seed);
    QList<QByteArray> left;
    int version = versionOf(dir.readFile(file), 0);
    ASSERT_GE(version, 0);
    for (int i = 0; i < Iterations; ++i) {
        if (i % 2 == 0) {
            killDuring([&] { saves(version); }, random, 4000);
        } else {
            const auto size = rlim_t(QFileInfo(dir.filePath(file)).size());
            ASSERT_GT(size, 1u);
            const rlim_t limit = std::uniform_int_distribution<rlim_t>(1, size - 1)(random);
            ASSERT_TRUE(endInsideAWrite([&] { saves(version); }, limit))
                << "iteration " << i << ": no write passed " << limit << " bytes";
        }
        const QByteArray now = readAll(dir.filePath(file));
        const int found = versionOf(now, version);
        ASSERT_GE(found, 0) << "iteration " << i << ": " << now.left(120).toStdString();
        // A save names its file only once it is whole: a kill leaves no half-written one (at
        // most, between naming and renaming, a whole one).
        const qsizetype before = left.size();
        sweepLeftovers(dir.path(), file, left);
        for (qsizetype k = before; k < left.size(); ++k)
            EXPECT_GE(versionOf(left[k], version), 0)
                << "iteration " << i << ": " << left[k].left(120).toStdString();
        version = found;
    }
    std::cout << "files left by kills: " << left.size() << " of " << Iterations << std::endl;
}

// Version v of a value: its length and letter both follow from v.
QByteArray valueOf(int v)
{
    return QByteArray(100 + (v * 7919) % 20000, char('a' + v % 26));
}

QByteArray settingsText(int v)
{
    return "[before]\r\nx=1\r\n[s]\r\nk=" + valueOf(v) + "\r\n[after]\r\ntail=end\r\n";
}

TEST(KillDuringWrite, SettingsWrite)
{
    TestDir dir;
    const QString path = dir.createFile(QStringLiteral("Quorvane.ini"), settingsText(0));
    killLoop(
        dir, QStringLiteral("Quorvane.ini"), 9,
        [&](int from) {
            IniFile ini(path);
            for (int v = from + 1;; ++v)
                ini.writeString("s", "k", valueOf(v));
        },
        [](const QByteArray& now, int previous) {
            const qsizetype frame = settingsText(0).size() - valueOf(0).size();
            for (int v = previous; v < previous + 100000; ++v)
                if (now.size() == frame + valueOf(v).size() && now == settingsText(v))
                    return v;
            return -1;
        });
}

// fastsetup.dat as shipped, saved by the options window's engine choice for every category in
// turn. Whole states differ from the shipped file only in the flags.
TEST(KillDuringWrite, FastsetupSave)
{
    QFile shipped(QStringLiteral(VANTORIN_BIN_DIR "/fastsetup.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "fastsetup.dat must lie beside the tests";
    const QByteArray original = shipped.readAll();
    TestDir dir;
    const QString path = dir.createFile(QStringLiteral("fastsetup.dat"), original);
    const auto flagsOff = [](QByteArray text) { return text.replace("num=0", "num=1"); };
    killLoop(
        dir, QStringLiteral("fastsetup.dat"), 11,
        [&](int from) {
            for (unsigned round = unsigned(from) * 7919u;; ++round) {
                for (int c = 0; c < EngineChoice::categories().size(); ++c) {
                    QList<bool> ticks;
                    for (qsizetype e = 0; e < EngineChoice::categories()[c].sections.size(); ++e)
                        ticks << bool((round >> (e % 16)) & 1);
                    EngineChoice::write(c, ticks, path);
                }
            }
        },
        [&](const QByteArray& now, int previous) {
            return flagsOff(now) == flagsOff(original) ? previous + 1 : -1;
        });
}

RecordList recordsOf(int v)
{
    RecordList list;
    for (int r = 0; r <= v % 40; ++r)
        list.rows.append(
            ResultRow{"http://127.0.0.1/" + QByteArray::number(v) + "/" + QByteArray::number(r),
                      {"title " + QByteArray::number(r), "engine", ".",
                       QByteArray(300, char('a' + v % 26)), ":::"}});
    return list;
}

TEST(KillDuringWrite, RecordFileSave)
{
    TestDir dir;
    const QString chosen = dir.filePath(QStringLiteral("results"));
    ASSERT_EQ(RecordFile::save(recordsOf(0), chosen), RecordFile::SaveResult::Saved);
    killLoop(
        dir, QFileInfo(RecordFile::saveFileName(chosen)).fileName(), 13,
        [&](int from) {
            for (int v = from + 1;; ++v)
                RecordFile::save(recordsOf(v), chosen);
        },
        [](const QByteArray& now, int) {
            // The first address names the version; the whole file must be that version's.
            const QByteArray prefix = "http://127.0.0.1/";
            if (!now.startsWith(prefix))
                return -1;
            const int v =
                now.mid(prefix.size(), now.indexOf('/', prefix.size()) - prefix.size()).toInt();
            return now == RecordFile::serialize(recordsOf(v)) ? v : -1;
        });
}

// Counts the renames out of the watched folder until there have been `count`; false when none
// came for 10 s (the replacer stopped early).
bool waitForRenames(int watch, int count)
{
    alignas(inotify_event) char events[64 * 1024];
    int seen = 0;
    while (seen < count) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0)
            return false;
        const ssize_t n = ::read(watch, events, sizeof events);
        if (n <= 0)
            return false;
        for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event)) +
                                           reinterpret_cast<inotify_event*>(events + at)->len)
            ++seen;
    }
    return true;
}

// The replacer moves every downloaded *.uTMP over its file; killed at any moment, each file
// is whole, old or new, and a file whose download is still there is the old one. Each kill
// follows a random number of the replacer's own renames, so that it lands inside the
// replacement rather than before or after it.
TEST(KillDuringWrite, ReplacerFileReplacement)
{
    const QString replacer = QStringLiteral(VANTORIN_BIN_DIR "/Upgrader3");
    ASSERT_TRUE(QFile::exists(replacer)) << "Upgrader3 must be built beside the tests";
    std::mt19937 random(17);
    constexpr int Files = 200;
    int partly = 0;
    for (int i = 0; i < Iterations / 2; ++i) {
        TestDir dir;
        const QString program = dir.createFile(QStringLiteral("vantorin"), "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (int f = 0; f < Files; ++f) {
            const QString name = QStringLiteral("file%1.dat").arg(f);
            dir.createFile(name, QByteArray(4096 + f, 'o'));
            dir.createFile(name + QStringLiteral(".uTMP"), QByteArray(8192 + f, 'n'));
        }
        const QByteArray exe = QFile::encodeName(replacer);
        const QByteArray prog = QFile::encodeName(program);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(
            ::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_MOVED_FROM),
            0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execl(exe.constData(), exe.constData(), "--timeout=5", prog.constData(), "+0",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const bool renamed =
            waitForRenames(watch, std::uniform_int_distribution<int>(1, Files - 1)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(watch);
        ASSERT_TRUE(renamed) << "iteration " << i << ": the replacer stopped before the kill";
        int replaced = 0;
        for (int f = 0; f < Files; ++f) {
            const QString name = QStringLiteral("file%1.dat").arg(f);
            const QByteArray now = dir.readFile(name);
            const bool pending = QFile::exists(dir.filePath(name + QStringLiteral(".uTMP")));
            if (pending) {
                ASSERT_EQ(now, QByteArray(4096 + f, 'o')) << name.toStdString();
            } else {
                ASSERT_EQ(now, QByteArray(8192 + f, 'n')) << name.toStdString();
                ++replaced;
            }
        }
        if (replaced > 0 && replaced < Files)
            ++partly;
    }
    std::cout << "kills in the middle of the replacement: " << partly << " of " << Iterations / 2
              << std::endl;
    // Kills that came before or after the replacement would prove nothing: each follows at most
    // Files - 1 renames, so most land inside it.
    EXPECT_GE(partly, Iterations / 4);
}

} // namespace
