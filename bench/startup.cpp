// Start-up as the user meets it: from process start, through the splash and the main window's
// start sequence, to the window shown with its first tab's page loaded. Prints the time and
// the resident memory at that moment.
#include "app/mainwindow.h"
#include "app/splashscreen.h"
#include "browser/tabmanager.h"
#include "browser/webview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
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

QByteArray statusValue(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed();
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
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
    const qint64 created = clock.elapsed();
    delete splash;
    window->show();

    bool loaded = false;
    WebView* first = window->tabManager()->view(0);
    QObject::connect(first, &WebView::documentComplete, &app, [&] {
        loaded = true;
        app.quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    const qint64 shown = clock.elapsed();

    std::printf("startup: process start to main()            %8.1f ms\n", before);
    std::printf("startup: QApplication ready                  %8lld ms\n", appReady);
    std::printf("startup: splash done (about 800 ms)          %8lld ms\n", splashDone);
    std::printf("startup: main window created (FormCreate)    %8lld ms (%lld ms of it)\n", created,
                created - splashDone);
    std::printf("startup: first tab loaded%s                   %8lld ms\n",
                loaded ? "" : " (TIMED OUT)", shown);
    std::printf("startup: total from process start            %8.1f ms\n", before + shown);
    std::printf("startup: resident memory VmRSS %s, peak VmHWM %s\n",
                statusValue("VmRSS:").constData(), statusValue("VmHWM:").constData());
    delete window;
    return loaded ? 0 : 1;
}
