// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "spider/fetchjob.h"
#include "spider/urlparts.h"

#include <memory>

// A URL given to a slot, with what travels with it.
struct FetchTarget
{
    UrlParts url;
    QByteArray referrer;
    int depth = 1;
    int retries = 0;
    int marker = 32;
    bool anyType = false;
    bool aborted = false;
};

// A URL given to a slot and its fetch, started on the slot's thread.
struct FetchAssignment : FetchTarget
{
    std::unique_ptr<FetchJob> job;
};

// One fetch slot of the page fetcher: the URL it works on, the fetch doing it, and the thread
// and connections the slot's fetches run on, kept from one page to the next. While a page is
// fetched the slot already holds the next URL, whose fetch follows on the slot's thread at
// once, without waiting for this thread to hand it over.
class FetchSlot : public FetchTarget
{
  public:
    enum State {
        Retired = 0,
        Idle = 1,
        Assigning = 2,
        Fetching = 3,
        ThreadFinished = 4,
        Fetched = 5,
        Failed = 6,
    };

    State state = Idle;
    FetchResult result;
    std::unique_ptr<FetchJob> thread;
    std::unique_ptr<FetchThread> runner;
    std::shared_ptr<Net::Connections> connections;
    std::unique_ptr<FetchAssignment> next; // destroyed (joined) before the runner

    bool threadActive() const { return thread != nullptr; }
    qint64 deadline() const { return thread ? thread->deadline() : 0; }

    // Breaks the running fetch; the thread still reports back, as skipped.
    void abortCurrent()
    {
        aborted = true;
        if (thread)
            thread->abort();
    }
    // Breaks the running fetch and the next one; each still reports back, as skipped.
    void abort()
    {
        abortCurrent();
        if (next) {
            next->aborted = true;
            next->job->abort();
        }
    }
};
