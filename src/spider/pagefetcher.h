// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "spider/fetchslot.h"
#include "spider/urlparts.h"
#include "spider/urlqueue.h"

#include <QObject>
#include <memory>
#include <mutex>
#include <vector>

// A page answered with status 200, as handed to the page analysis.
struct FetchedPage
{
    UrlParts url;         // where the page was found: the address after any redirects
    QByteArray requested; // the address that was asked for
    QByteArray referrer;
    int depth = 1;
    int marker = 32;
    QByteArray headers;
    QByteArray body;
    bool cut = false; // the answer was longer than a fetch keeps: body holds its start
    std::shared_ptr<const PreparedPage> prepared; // made on the fetch thread, when asked for
};

struct ScanStats
{
    int inQueue = 0;
    int downloading = 0;
    int toAnalyze = 0;
    int done = 0;
    int retries = 0;
    int errors = 0;
    bool operator==(const ScanStats&) const = default;
};

struct ScanError
{
    QByteArray url;
    quint32 errorCode = 0;
    QByteArray errorMsg;
    QByteArray referrer; // the page that held the link
};

// The spider's transport: a FIFO of URLs served by a number of fetch slots, each running one GET
// at a time on a thread of its own. Everything here is touched only on the thread the object
// lives on; a fetch thread hands its result over by a queued call, and that call also runs the
// scheduler step. A fetching slot is already given its next URL, so its thread goes on with it
// as soon as a page is in, while this thread analyses that page. Queuing runs the
// step too (the first fetch starts at once), and every step ends with the idle test: a scan
// ends as soon as nothing waits, nothing is fetched and nothing waits for analysis. The timer
// that calls tick() is only needed for time-outs.
class PageFetcher : public QObject
{
    Q_OBJECT
  public:
    explicit PageFetcher(QObject* parent = nullptr);
    ~PageFetcher() override;

    void setRetries(int n) { m_retries = n; }
    void setTimeOutMs(qint64 ms) { m_timeoutMs = ms; }
    void setSlotCount(int n) { m_slotCount = n; }
    void setLeavesFirst(bool on) { m_leavesFirst = on; }
    void setFetchSettings(const FetchSettings& s) { m_settings = s; }
    // Made of every page answered with status 200 on its fetch thread, from where the page
    // was answered, its marker and its body; it must touch nothing else.
    using Preparation = std::shared_ptr<const PreparedPage> (*)(const UrlParts& address, int marker,
                                                                const QByteArray& body);
    void setPreparation(Preparation prepare) { m_preparation = prepare; }
    // Where a page asked for at asked was answered from, after the redirects to finalUrl.
    static UrlParts answeredFrom(const UrlParts& asked, const QByteArray& finalUrl);
    int retries() const { return m_retries; }
    qint64 timeOutMs() const { return m_timeoutMs; }
    int slotCount() const { return m_slotCount; }
    const FetchSettings& fetchSettings() const { return m_settings; }

    // Appends url to the queue; false (nothing queued) while stopping. The first URL queued
    // while idle starts a scan.
    bool queue(const QByteArray& url, const QByteArray& referrer, int depth, int retries,
               int marker, bool anyType = false);
    // Scheduler step: resizes the slots, hands out work, settles finished fetches.
    void tick();
    // Idle test, after every step and timer tick; true when it ends the scan.
    bool idleTest();
    void stop();

    int queueCount() const { return m_queue.count(); }
    bool isRunning() const { return m_running; }
    bool isStopping() const { return m_stopping; }
    ScanStats stats() const;

  signals:
    // Handed over in place, for direct connections: a handler may take the body, which is
    // dropped after the signal anyway, so that a large page is never held twice.
    void pageFetched(FetchedPage& page);
    void statsChanged(const ScanStats& stats);
    void error(const ScanError& error);
    void working(bool on);
    // A URL left the fetcher without a page: failed, refused, skipped or aborted.
    void dropped(const QByteArray& url, int marker);

  private:
    // On a fetch thread: the job has ended.
    void handOver(FetchJob* job);
    void takeEnded();
    void fetchFinished(FetchJob* thread);
    void resizeSlots();
    void takeWork(FetchSlot& slot);
    // Takes the first queued URL and starts its fetch on the slot's thread, after the fetch
    // running there; nothing when the URL cannot be split (it is dropped).
    std::unique_ptr<FetchAssignment> assign(FetchSlot& slot);
    void start(FetchSlot& slot, FetchAssignment& work, const QByteArray& url);
    // An idle slot takes the next page of a busy one, when that has not begun.
    void takeOver(FetchSlot& slot);
    // Makes work the slot's current fetch.
    void promote(FetchSlot& slot, std::unique_ptr<FetchAssignment> work);
    void settle(FetchSlot& slot);
    void step();

    int m_retries = 3;
    qint64 m_timeoutMs = 300 * 1000;
    int m_slotCount = 6;
    bool m_leavesFirst = false;
    FetchSettings m_settings;
    Preparation m_preparation = nullptr;

    UrlQueue m_queue;
    // Fetches ended and not yet taken; declared before the slots, whose threads reach it until
    // they are joined.
    std::mutex m_endedMutex;
    std::vector<FetchJob*> m_ended;
    std::vector<std::unique_ptr<FetchSlot>> m_slots;
    bool m_running = false;
    bool m_stopping = false;
    int m_done = 0;
    int m_errors = 0;
    int m_retryCount = 0;
    ScanStats m_reported;
    bool m_inStep = false;
    bool m_stepAgain = false;
};
