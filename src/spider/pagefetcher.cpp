// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/pagefetcher.h"

#include "platform/clock.h"

#include <algorithm>

PageFetcher::PageFetcher(QObject* parent) : QObject(parent) {}

// The abort loop runs over every slot before the release loop touches any, so no slot's job is
// released until all have been told to abort.
PageFetcher::~PageFetcher()
{
    // Fetch threads post their hand-over to this object: they must be gone before it is.
    for (auto& slot : m_slots)
        slot->abort();
    for (auto& slot : m_slots) {
        slot->thread.reset();
        slot->next.reset();
    }
}

// Returns false, queuing nothing, while a stop is winding down. The first URL after an idle period
// resets the counters and announces the start of a run; every URL then goes to the back of the
// queue and a step hands out what it can at once.
bool PageFetcher::queue(const QByteArray& url, const QByteArray& referrer, int depth, int retries,
                        int marker, bool anyType)
{
    if (m_stopping)
        return false;
    if (!m_running) {
        m_done = m_errors = m_retryCount = 0;
        // Values no real count reaches, so the first stats check after the start differs from them
        // and emits.
        m_reported = ScanStats{99999, 99999, 99999, 99999, 99999, 99999};
        m_queue.clear();
        m_running = true;
        emit statsChanged(ScanStats{});
        emit working(true);
    }
    m_queue.append(url, UrlObject{referrer, depth, retries, marker, true, anyType});
    step();
    return true;
}

void PageFetcher::tick()
{
    step();
}

// Drives every slot through settling, filling and pre-assigning. It may be entered again from a
// signal handler, for example one that queues links from pageFetched.
void PageFetcher::step()
{
    // A nested call only asks the running one to loop once more, so slots are never walked by two
    // calls at the same time.
    if (m_inStep) {
        m_stepAgain = true;
        return;
    }
    m_inStep = true;
    do {
        m_stepAgain = false;
        resizeSlots();
        // While stopping, queued URLs are thrown away rather than started.
        if (m_stopping)
            m_queue.clear();
        // Index loop: a handler of pageFetched may queue URLs but never adds or removes slots.
        for (size_t i = 0; i < m_slots.size(); ++i) {
            FetchSlot& slot = *m_slots[i];
            settle(slot);
            if (slot.state == FetchSlot::Idle && slot.next)
                promote(slot, std::move(slot.next));
        }
        // Slots beyond the wanted count are still settled above but take no new work; a negative
        // count makes no slot active, although resizeSlots always keeps one.
        const size_t active = std::min(m_slots.size(), size_t(std::max(m_slotCount, 0)));
        for (size_t i = 0; i < active && !m_stopping; ++i) {
            FetchSlot& slot = *m_slots[i];
            // assign returns nothing for a URL that cannot be parsed, leaving the slot idle, so
            // the loop goes on to the next URL.
            while (slot.state == FetchSlot::Idle && !m_queue.isEmpty())
                takeWork(slot);
            // With the queue empty, an idle slot may take over another slot's waiting page.
            if (slot.state == FetchSlot::Idle)
                takeOver(slot);
            // Each busy slot is given one page to fetch after its current one; a URL that cannot
            // be parsed leaves next empty and the loop tries the following one.
            while (slot.state == FetchSlot::Fetching && !slot.next && !m_queue.isEmpty())
                slot.next = assign(slot);
        }
    } while (m_stepAgain);
    m_inStep = false;
    // Only after the guard is cleared, because idleTest refuses to judge while a step is running.
    idleTest();
}

// Growing takes effect at once. Extra slots are retired only once idle, and the list is cut only
// when all extras are retired. Example: wanted drops from 4 to 2 while slot 3 fetches; slot 2
// retires, slot 3 keeps going, and a later step retires it and cuts the list to two.
void PageFetcher::resizeSlots()
{
    const size_t wanted = size_t(std::max(m_slotCount, 1));
    while (m_slots.size() < wanted)
        m_slots.push_back(std::make_unique<FetchSlot>());
    if (m_slots.size() > wanted) {
        bool allRetired = true;
        for (size_t i = wanted; i < m_slots.size(); ++i) {
            FetchSlot& slot = *m_slots[i];
            if (slot.state == FetchSlot::Idle)
                slot.state = FetchSlot::Retired;
            allRetired = allRetired && slot.state == FetchSlot::Retired;
        }
        if (allRetired)
            m_slots.resize(wanted);
    }
}

void PageFetcher::takeWork(FetchSlot& slot)
{
    // The slot is not Idle while assign runs and is set back to Idle before promote, so null work
    // leaves it free.
    slot.state = FetchSlot::Assigning;
    std::unique_ptr<FetchAssignment> work = assign(slot);
    slot.state = FetchSlot::Idle;
    if (work)
        promote(slot, std::move(work));
}

// Takes the first queued URL; an unparseable one is reported as dropped and yields null. A parsed
// one is started on the slot's thread before being returned, whether it becomes the current page
// or waits as next.
std::unique_ptr<FetchAssignment> PageFetcher::assign(FetchSlot& slot)
{
    QueuedUrl item = m_queue.takeFirst();
    auto work = std::make_unique<FetchAssignment>();
    if (!work->url.crack(item.url)) {
        emit dropped(item.url, item.record.marker);
        return nullptr;
    }
    work->referrer = item.record.referrer;
    work->depth = item.record.depth;
    work->retries = item.record.retries;
    work->marker = item.record.marker;
    work->anyType = item.record.anyType;
    start(slot, *work, item.url);
    return work;
}

// Thread and connections are created on a slot's first fetch and kept for all later ones; the
// settings are copied every time so that only this copy carries the slot's connections.
void PageFetcher::start(FetchSlot& slot, FetchAssignment& work, const QByteArray& url)
{
    if (!slot.runner) {
        slot.runner = std::make_unique<FetchThread>();
        slot.connections = std::make_shared<Net::Connections>();
    }
    // Each slot keeps its own connections: a page goes out on the connection the slot's last
    // page to that site came back on, and no two slots wait for the same one.
    FetchSettings settings = m_settings;
    settings.connections = slot.connections;
    work.job = std::make_unique<FetchJob>(url, work.referrer, std::move(settings), m_timeoutMs);
    FetchJob* job = work.job.get();
    job->setAcceptAnyType(work.anyType);
    // The callback runs on the fetch thread and passes the job to handOver.
    job->startOn(*slot.runner, [this, job] { handOver(job); });
}

void PageFetcher::takeOver(FetchSlot& slot)
{
    // A next page waits behind a slow one only while no other slot is free.
    for (auto& other : m_slots) {
        // Only a waiting page that is not aborted and whose job agrees to withdraw is taken; the
        // first such page ends the search.
        if (!other->next || other->next->aborted || !other->next->job->withdraw())
            continue;
        std::unique_ptr<FetchAssignment> work = std::move(other->next);
        // The page is started anew on this slot's thread, and the new job replaces the withdrawn
        // one in work.
        start(slot, *work, work->url.url());
        promote(slot, std::move(work));
        return;
    }
}

// The slot takes the page's target fields, an empty result and the job, and becomes Fetching.
void PageFetcher::promote(FetchSlot& slot, std::unique_ptr<FetchAssignment> work)
{
    static_cast<FetchTarget&>(slot) = std::move(static_cast<FetchTarget&>(*work));
    slot.result = FetchResult();
    slot.thread = std::move(work->job);
    slot.state = FetchSlot::Fetching;
}

// Runs on a fetch thread. Only the call that finds the list empty posts takeEnded: if three
// fetches end before it runs, one call takes all three.
void PageFetcher::handOver(FetchJob* job)
{
    // One queued call takes all the fetches that ended meanwhile: while this thread is busy,
    // pages that come in together cost one wake-up.
    bool first = false;
    {
        std::lock_guard lock(m_endedMutex);
        first = m_ended.empty();
        m_ended.push_back(job);
    }
    if (first)
        QMetaObject::invokeMethod(this, &PageFetcher::takeEnded, Qt::QueuedConnection);
}

void PageFetcher::takeEnded()
{
    std::vector<FetchJob*> ended;
    {
        std::lock_guard lock(m_endedMutex);
        // Swapping under the lock lets the jobs be handled without holding it; a fetch ending
        // meanwhile starts a new list and posts again.
        ended.swap(m_ended);
    }
    // In the order they ended: a slot's next fetch is its current one once the one before
    // it has been settled.
    for (FetchJob* job : ended)
        fetchFinished(job);
}

// A job that is not a slot's current Fetching job is passed over.
void PageFetcher::fetchFinished(FetchJob* thread)
{
    for (auto& slot : m_slots) {
        if (slot->thread.get() == thread && slot->state == FetchSlot::Fetching) {
            slot->state = FetchSlot::ThreadFinished;
            step();
            return;
        }
    }
}

void PageFetcher::settle(FetchSlot& slot)
{
    // Each break moves the slot to a following state and goes round again; each return ends
    // settling for this step.
    for (;;) {
        switch (slot.state) {
        case FetchSlot::Fetching:
            // While stopping, a timeout is not reported or counted.
            if (!slot.aborted && Clock::nowMs() > slot.deadline()) {
                if (!m_stopping) {
                    emit error(
                        ScanError{"timeout : " + slot.url.url(), 0, "TimeOut", slot.referrer});
                    ++m_errors;
                }
                slot.abortCurrent(); // the slot's next page goes on
            }
            return;
        case FetchSlot::ThreadFinished:
            slot.thread->join();
            slot.result = slot.thread->takeResult();
            slot.thread.reset();
            // Aborted or skipped fetches free the slot without an error.
            if (slot.aborted || slot.result.skipped) {
                slot.state = FetchSlot::Idle;
                if (!m_stopping)
                    emit dropped(slot.url.url(), slot.marker);
            } else
                slot.state = slot.result.success ? FetchSlot::Fetched : FetchSlot::Failed;
            break;
        case FetchSlot::Fetched: {
            // The slot is Idle, and its result moved or cleared, before any signal, so a handler
            // that queues URLs finds it free.
            slot.state = FetchSlot::Idle;
            if (m_stopping)
                return;
            const int status = slot.result.status;
            if (status == 200) {
                ++m_done;
                FetchedPage page{slot.url,
                                 slot.url.url(),
                                 slot.referrer,
                                 slot.depth,
                                 slot.marker,
                                 std::move(slot.result.headers),
                                 std::move(slot.result.body),
                                 slot.result.cut};
                // After a redirect the page is where it was answered from: its relative links
                // resolve there.
                const QByteArray& final = slot.result.finalUrl;
                // The final address is compared with the wire form of the requested one; if it
                // cannot be parsed, the page keeps the requested address.
                if (!final.isEmpty() && final != FetchJob::wireForm(slot.url.url())) {
                    UrlParts moved;
                    if (moved.crack(final))
                        page.url = moved;
                }
                slot.result = FetchResult();
                emit pageFetched(page);
                return;
            }
            // Other 2xx answers and 5xx answers take the retry path; any other status ends the
            // page with an error.
            if ((status >= 201 && status <= 299) || (status >= 500 && status <= 599)) {
                slot.state = FetchSlot::Failed;
                break;
            }
            emit error(ScanError{slot.url.url(), quint32(status), "ERROR", slot.referrer});
            emit dropped(slot.url.url(), slot.marker);
            return;
        }
        case FetchSlot::Failed:
            slot.state = FetchSlot::Idle;
            if (m_stopping)
                return;
            // Example: with m_retries at 2, attempts carrying retries 0 and 1 are queued again and
            // the third attempt fails for good, so a page is tried three times.
            if (slot.retries >= m_retries) {
                // A transport failure says what went wrong; an answer's status speaks for itself.
                emit error(ScanError{slot.url.url(), quint32(slot.result.status),
                                     slot.result.error.toUtf8(), slot.referrer});
                ++m_errors;
                emit dropped(slot.url.url(), slot.marker);
            } else {
                // A retry goes to the back of the queue, behind work already waiting.
                m_queue.append(slot.url.url(),
                               UrlObject{slot.referrer, slot.depth, slot.retries + 1, slot.marker,
                                         true, slot.anyType});
                ++m_retryCount;
            }
            return;
        default:
            return;
        }
    }
}

// Busy means a queued URL, a waiting next page or any slot whose state is above Idle. Stats are
// emitted only when changed; when nothing is busy the run ends and true is returned.
bool PageFetcher::idleTest()
{
    if (!m_running || m_inStep)
        return false;
    bool busy = !m_queue.isEmpty();
    for (const auto& slot : m_slots)
        busy = busy || slot->state > FetchSlot::Idle || slot->next;
    const ScanStats now = stats();
    if (!(now == m_reported)) {
        m_reported = now;
        emit statsChanged(now);
    }
    if (busy)
        return false;
    m_running = false;
    m_stopping = false;
    emit working(false);
    return true;
}

// Does nothing when no run is going. Otherwise it empties the queue, aborts all slots and posts a
// step that ends the run once they have settled.
void PageFetcher::stop()
{
    if (!m_running)
        return;
    m_stopping = true;
    m_queue.clear();
    for (auto& slot : m_slots)
        slot->abort();
    // With no fetch running nothing else would come back to notice the end.
    QMetaObject::invokeMethod(
        this, [this] { step(); }, Qt::QueuedConnection);
}

// inQueue also counts waiting next pages; slots in other states, such as Failed or Retired, are
// counted neither as downloading nor as waiting for analysis.
ScanStats PageFetcher::stats() const
{
    ScanStats s;
    s.inQueue = m_queue.count();
    for (const auto& slot : m_slots) {
        s.inQueue += slot->next != nullptr; // waits for its slot's current page
        if (slot->state == FetchSlot::Fetching)
            ++s.downloading;
        else if (slot->state == FetchSlot::ThreadFinished || slot->state == FetchSlot::Fetched)
            ++s.toAnalyze;
    }
    s.done = m_done;
    s.retries = m_retryCount;
    s.errors = m_errors;
    return s;
}

#include "moc_pagefetcher.cpp"
