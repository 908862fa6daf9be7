#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Core tests of objects that deliver results through the event loop.
namespace NetWait {

// A QCoreApplication for the whole test program (created on first use).
inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Runs the event loop until pred holds or the time is up; returns pred's last value.
inline bool until(const std::function<bool()>& pred, int ms = 10000)
{
    ensureApp();
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for the given time.
inline void spin(int ms)
{
    until([] { return false; }, ms);
}

} // namespace NetWait
