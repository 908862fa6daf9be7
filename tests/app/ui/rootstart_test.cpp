// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/enginestart.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/wait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The installed program started by root, as a desktop menu or a terminal would start it: no
// sandbox switch in its environment. The page it is given asks the loopback server for a
// picture, which only a running web engine does.
TEST(ProgramStart, AsRootTheWebEngineStartsWithoutTheSwitchAndSaysSoOnce)
{
    // geteuid gives the effective user, so a run under sudo also counts as root; for any other
    // user the test has nothing to check and is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "the switch matters to the root user only";
    // The counter is atomic because the picture handler may run on the server's own thread while
    // the wait loop below reads it on the test thread.
    std::atomic<int> pictures = 0;
    TestServer server;
    server.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>root</title></head><body>"
                        "<img src=\"/picture.png\"></body></html>",
                        "text/html");
    });
    server.server().Get("/picture.png", [&](const httplib::Request&, httplib::Response& res) {
        ++pictures;
        // An empty body is enough, because the test counts the request itself and not the picture.
        res.set_content("", "image/png");
    });
    server.start();

    TestDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Dropping the variable makes the start look like one from a menu or a terminal, so the
    // program itself has to let the engine start as root.
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    // These switches keep the engine away from graphics hardware and stop it making requests of
    // its own.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
               QStringLiteral("--disable-gpu --disable-background-networking "
                              "--disable-component-update"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // HOME and both XDG folders point into the temporary folder, so the run writes its settings
    // and data there and not under the real user's home.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin"),
                  {QString::fromStdString(server.url("/page"))});
    ASSERT_TRUE(program.waitForStarted());
    // The wait ends when the first picture request arrives or when the program exits early; the
    // 90000 ms limit allows for a slow engine start.
    const bool engineRan =
        Wait::until([&] { return pictures > 0 || program.state() == QProcess::NotRunning; }, 90000);
    // The state is read before kill(), because after kill() the program is never running.
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(engineRan);
    EXPECT_TRUE(running) << "exit " << program.exitCode() << ": " << errors.toStdString();
    EXPECT_GT(pictures, 0);
    // Exactly one copy of the note is expected on standard error: none means the user is not told,
    // and two means it is printed more than once.
    EXPECT_EQ(errors.count(EngineStart::rootNote()), 1) << errors.toStdString();
}

// With no display variables the program must still answer --help and --version, so it has to
// handle both before it needs a window system.
TEST(ProgramStart, HelpAndVersionNeedNoDesktop)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin"), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    // The help text is in Chinese and starts with the usage line.
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).startsWith("用法: vantorin"));

    program.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin"), {QStringLiteral("--version")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    // This also pins the major version at 3.
    EXPECT_TRUE(program.readAllStandardOutput().startsWith("vantorin 3."));
}

} // namespace
