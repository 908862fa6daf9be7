// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/exitcleanup.h"

#include <QFile>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

// Fixed slots, so that the handler reads them without allocating or locking.
constexpr int SlotCount = 64;
// Holds the path and its terminating NUL; removeOnSignal() refuses longer paths.
constexpr size_t PathBytes = 4096;
// Writing marks a slot that is claimed but not yet filled, so the handler skips a path that is
// still being copied.
enum SlotState : int { Free, Writing, Ready };

struct Slot
{
    std::atomic<int> state{Free};
    char path[PathBytes];
};
Slot g_slots[SlotCount];

// Runs as the signal handler: only atomic loads and unlink, then the default action is restored
// and the signal raised again, so the process ends as the signal would have ended it.
void removeAndRaise(int sig)
{
    for (Slot& slot : g_slots) {
        if (slot.state.load() == Ready)
            ::unlink(slot.path);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old = {};
            // Only signals still at their default action get the handler; ignored or already
            // handled ones are left alone.
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue; // someone else's (or ignored, as under nohup)
            struct sigaction act = {};
            act.sa_handler = removeAndRaise;
            sigemptyset(&act.sa_mask);
            ::sigaction(sig, &act, nullptr);
        }
    });
}

} // namespace

namespace ExitCleanup {

int removeOnSignal(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty() || size_t(bytes.size()) >= PathBytes)
        return -1;
    installHandlers();
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        // The compare-exchange lets exactly one caller claim a free slot, so concurrent
        // registrations never share one.
        if (!g_slots[i].state.compare_exchange_strong(expected, Writing))
            continue;
        // The +1 copies the NUL that QByteArray keeps after its data.
        std::memcpy(g_slots[i].path, bytes.constData(), size_t(bytes.size()) + 1);
        g_slots[i].state.store(Ready);
        return i;
    }
    return -1;
}

void forget(int ticket)
{
    // Tickets out of range, including -1 from a failed registration, are ignored.
    if (ticket >= 0 && ticket < SlotCount)
        g_slots[ticket].state.store(Free);
}

} // namespace ExitCleanup
