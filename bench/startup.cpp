// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Start-up as the user meets it: from process start, through the splash and the main window's
// start sequence, to the window shown; then the memory of every process of the program (ours
// and the web engine's helpers) three seconds after the window came up.
//
// Run without arguments it measures two starts, each in a fresh process:
//   browser on demand   the program as it starts: the Fast Search! page in front, no web view
//                       until the Web Explorer page is opened
//   browser at start    the first browser tab built and its blank page loaded during start-up,
//                       as if the Web Explorer page were opened at once
// and then, in the first process, the Web Explorer page opened after the three seconds: the
// time to its first page and the memory after that.
#include "app/mainwindow.h"
#include "app/splashscreen.h"
#include "browser/tabmanager.h"
#include "browser/webview.h"
#include "guibench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process.
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold blanks) start after the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// The value in kB of "key" in a /proc file of lines "Key:   123 kB"; 0 when missing.
qint64 procValue(const QString& path, const QByteArray& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct TreeMemory
{
    int processes = 0;
    qint64 rssKb = 0; // resident sets added up: shared pages count once per process
    qint64 pssKb = 0; // proportional sets: shared pages split among their users
};

// This process and all its descendants.
TreeMemory treeMemory()
{
    QHash<qint64, qint64> parentOf;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        parentOf.insert(pid, text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    }
    TreeMemory total;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        qint64 pid = it.key();
        while (pid > 1 && pid != getpid())
            pid = parentOf.value(pid, 0);
        if (pid != getpid())
            continue;
        ++total.processes;
        total.rssKb += procValue(QStringLiteral("/proc/%1/status").arg(it.key()), "VmRSS:");
        total.pssKb += procValue(QStringLiteral("/proc/%1/smaps_rollup").arg(it.key()), "Pss:");
    }
    return total;
}

void printMemory(const char* label, const TreeMemory& memory)
{
    std::printf("startup: %-44s %2d processes, RSS %6.1f MB, PSS %6.1f MB\n", label,
                memory.processes, memory.rssKb / 1024.0, memory.pssKb / 1024.0);
}

// Runs until done() is true or the time is up; whether done() became true.
bool waitFor(QApplication& app, int ms, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

void wait(QApplication& app, int ms)
{
    waitFor(app, ms, [] { return false; });
}

int measure(int argc, char** argv, bool browserAtStart)
{
    const double before = sinceProcessStart();
    QElapsedTimer clock;
    clock.start();

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    const qint64 appReady = clock.elapsed();
    SplashScreen* splash = SplashScreen::showAndWait();
    const qint64 splashDone = clock.elapsed();
    auto* window = new MainWindow;
    window->setAskOnExit(false);
    if (browserAtStart)
        window->startBrowser();
    const qint64 created = clock.elapsed();
    delete splash;
    window->show();
    // The first turn of the event loop after show: the window is on the screen.
    bool shownFlag = false;
    QTimer::singleShot(0, &app, [&] { shownFlag = true; });
    waitFor(app, 10000, [&] { return shownFlag; });
    const qint64 shown = clock.elapsed();

    bool firstPage = false;
    const auto followFirstTab = [&] {
        if (WebView* first = window->tabManager()->view(0))
            QObject::connect(first, &WebView::documentComplete, &app, [&] { firstPage = true; });
    };
    qint64 firstPageAt = -1;
    if (browserAtStart) {
        followFirstTab();
        if (waitFor(app, 60000, [&] { return firstPage; }))
            firstPageAt = clock.elapsed();
    }
    wait(app, int(qMax<qint64>(0, shown + 3000 - clock.elapsed())));
    const TreeMemory afterThree = treeMemory();

    std::printf("startup: [%s]\n", browserAtStart ? "browser at start" : "browser on demand");
    std::printf("startup: process start to main()            %8.1f ms\n", before);
    std::printf("startup: QApplication ready                  %8lld ms\n", appReady);
    std::printf("startup: splash done (about 800 ms)          %8lld ms\n", splashDone);
    std::printf("startup: main window created (loadSettings)  %8lld ms (%lld ms of it)\n", created,
                created - splashDone);
    std::printf("startup: main window shown                   %8lld ms\n", shown);
    std::printf("startup: total from process start to shown   %8.1f ms\n", before + shown);
    if (browserAtStart)
        std::printf("startup: first tab's page loaded%s           %8lld ms\n",
                    firstPageAt < 0 ? " (TIMED OUT)" : "", firstPageAt);
    printMemory("all processes 3 s after the window shown:", afterThree);

    int failed = browserAtStart && firstPageAt < 0;
    if (!browserAtStart) {
        // The user opens Web Explorer.
        QElapsedTimer opening;
        opening.start();
        window->showBrowser();
        followFirstTab();
        const bool loaded = waitFor(app, 60000, [&] { return firstPage; });
        const qint64 openMs = opening.elapsed();
        wait(app, 3000);
        std::printf("startup: Web Explorer opened to first page%s  %8lld ms\n",
                    loaded ? "" : " (TIMED OUT)", openMs);
        printMemory("all processes 3 s after Web Explorer opened:", treeMemory());
        failed = !loaded;
    }
    delete window;
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    prepareGuiBench();
    if (argc > 1 && qstrcmp(argv[1], "--browser-at-start") == 0)
        return measure(argc, argv, true);
    if (argc > 1 && qstrcmp(argv[1], "--browser-on-demand") == 0)
        return measure(argc, argv, false);

    // Each start in a fresh process, so neither inherits the other's engine or caches.
    QCoreApplication parent(argc, argv);
    int failed = 0;
    for (const char* mode : {"--browser-on-demand", "--browser-at-start"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(mode)});
        if (!child.waitForFinished(180000) || child.exitCode() != 0)
            failed = 1;
        std::fflush(stdout);
    }
    return failed;
}
