// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

// The suite's one way to wait: run the event loop until something has happened. For the test's
// own thread only; a server thread that must wait uses a condition variable.
namespace Wait {

// A QCoreApplication for core test programs (widget tests make their QApplication first).
inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Runs the event loop until done() holds; false when timeoutMs pass first. done() is looked at
// after every batch of events, and at least every few milliseconds for what other threads
// change without posting an event (a server thread's request count, a file on disk).
inline bool until(const std::function<bool()>& done, int timeoutMs = 10000)
{
    ensureApp();
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Objects handed to deleteLater() go now, as they would in a running program.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Delivers every event posted so far (queued signals, deleteLater) without waiting for more:
// once the sender is known to be done, what it sent has arrived after this.
inline void drain()
{
    ensureApp();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Runs the event loop until sender emits signal; false when timeoutMs pass first.
template <typename Sender, typename Signal>
bool forSignal(const Sender* sender, Signal signal, int timeoutMs = 10000)
{
    bool emitted = false;
    const QMetaObject::Connection connection =
        QObject::connect(sender, signal, [&emitted] { emitted = true; });
    const bool ok = until([&emitted] { return emitted; }, timeoutMs);
    QObject::disconnect(connection);
    return ok;
}

} // namespace Wait
