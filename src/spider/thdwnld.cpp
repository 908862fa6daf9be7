/*
 * Runs a pool of fetch slots, each downloading one queued URL on its own thread. queue() starts a
 * run and adds work. tick(), or a fetch thread's finish, calls step(): it settles every slot
 * through its states, hands each page with status 200 to pageFetched, retries or reports failures,
 * and gives idle slots new work. idleTest() ends a run after ten quiet calls in a row. stop()
 * empties the queue and aborts fetches until that end. All of this runs on the object's thread;
 * fetch threads only post back to it.
 */
#include "spider/thdwnld.h"

#include <algorithm>

TMFDwnld::TMFDwnld(QObject* parent) : QObject(parent) {}

TMFDwnld::~TMFDwnld()
{
    // Fetch threads post their hand-over to this object: they must be gone before it is.
    for (auto& slot : m_slots)
        slot->abort();
    for (auto& slot : m_slots)
        slot->thread.reset();
}

bool TMFDwnld::queue(const QByteArray& url, const QByteArray& referrer, int depth, int retries,
                     int marker)
{
    if (m_stopping)
        return false;
    if (!m_running) {
        m_done = m_errors = m_retryCount = 0;
        // The 99999 values differ from any real count, so the first idleTest() of a run sees a
        // change and emits the stats.
        m_reported = TScanStats{99999, 99999, 99999, 99999, 99999, 99999};
        m_idleCountdown = 10;
        m_queue.clear();
        m_running = true;
        emit statsChanged(TScanStats{});
        emit working(true);
    }
    m_queue.append(url, TUrlObject{referrer, depth, retries, marker, true});
    return true;
}

void TMFDwnld::tick()
{
    step();
}

void TMFDwnld::step()
{
    // A call made while a step runs, such as from a pageFetched handler, only asks the running
    // loop to go round once more, so slots are never settled by two nested steps.
    if (m_inStep) {
        m_stepAgain = true;
        return;
    }
    m_inStep = true;
    do {
        m_stepAgain = false;
        resizeSlots();
        if (m_stopping)
            m_queue.clear();
        // Index loop: a handler of pageFetched may queue URLs but never adds or removes slots.
        for (size_t i = 0; i < m_slots.size(); ++i)
            settle(*m_slots[i]);
        // Slots past m_slotCount are settled but get no new work; a count of zero or less gives no
        // slot any work.
        const size_t active = std::min(m_slots.size(), size_t(std::max(m_slotCount, 0)));
        for (size_t i = 0; i < active && !m_stopping; ++i) {
            TMFHttpGet& slot = *m_slots[i];
            while (slot.state == TMFHttpGet::Idle && !m_queue.isEmpty())
                takeWork(slot);
        }
    } while (m_stepAgain);
    m_inStep = false;
}

void TMFDwnld::resizeSlots()
{
    const size_t wanted = size_t(std::max(m_slotCount, 1));
    while (m_slots.size() < wanted)
        m_slots.push_back(std::make_unique<TMFHttpGet>());
    // Surplus slots are dropped only once every one of them is Retired. Going from 4 slots to 2
    // while slot 3 still fetches marks slot 4 Retired and keeps all 4 until a later step finds
    // slot 3 Idle.
    if (m_slots.size() > wanted) {
        bool allRetired = true;
        for (size_t i = wanted; i < m_slots.size(); ++i) {
            TMFHttpGet& slot = *m_slots[i];
            if (slot.state == TMFHttpGet::Idle)
                slot.state = TMFHttpGet::Retired;
            allRetired = allRetired && slot.state == TMFHttpGet::Retired;
        }
        if (allRetired)
            m_slots.resize(wanted);
    }
}

void TMFDwnld::takeWork(TMFHttpGet& slot)
{
    TQueuedUrl item = m_queue.takeFirst();
    slot.state = TMFHttpGet::Assigning;
    // A URL that cannot be split is dropped without an error, and the calling loop takes the next
    // queued item.
    if (!slot.url.crack(item.url)) {
        slot.state = TMFHttpGet::Idle;
        return;
    }
    slot.referrer = item.record.referrer;
    slot.depth = item.record.depth;
    slot.retries = item.record.retries;
    slot.marker = item.record.marker;
    slot.aborted = false;
    slot.result = TFetchResult();
    slot.thread =
        std::make_unique<THTTPGetThread>(item.url, item.record.referrer, m_settings, m_timeoutMs);
    THTTPGetThread* thread = slot.thread.get();
    slot.state = TMFHttpGet::Fetching;
    // The callback runs on the fetch thread; the queued invocation brings fetchFinished back to
    // this object's thread.
    thread->start([this, thread] {
        QMetaObject::invokeMethod(
            this, [this, thread] { fetchFinished(thread); }, Qt::QueuedConnection);
    });
}

void TMFDwnld::fetchFinished(THTTPGetThread* thread)
{
    for (auto& slot : m_slots) {
        if (slot->thread.get() == thread && slot->state == TMFHttpGet::Fetching) {
            slot->state = TMFHttpGet::ThreadFinished;
            step();
            return;
        }
    }
}

void TMFDwnld::settle(TMFHttpGet& slot)
{
    for (;;) {
        switch (slot.state) {
        case TMFHttpGet::Fetching:
            // A timeout emits an error only outside a stop; the slot stays Fetching until its
            // thread's finish is posted.
            if (!slot.aborted && tickCount() > slot.deadline()) {
                if (!m_stopping) {
                    emit error(TScanError{"timeout : " + slot.url.url(), 0, "TimeOut"});
                    ++m_errors;
                }
                slot.abort();
            }
            return;
        case TMFHttpGet::ThreadFinished:
            slot.thread->join();
            slot.result = slot.thread->takeResult();
            slot.thread.reset();
            // Aborted or skipped results go back to Idle with nothing reported; the others go
            // round the loop again as Fetched or Failed.
            if (slot.aborted || slot.result.skipped)
                slot.state = TMFHttpGet::Idle;
            else
                slot.state = slot.result.success ? TMFHttpGet::Fetched : TMFHttpGet::Failed;
            break;
        case TMFHttpGet::Fetched: {
            slot.state = TMFHttpGet::Idle;
            if (m_stopping)
                return;
            const int status = slot.result.status;
            if (status == 200) {
                ++m_done;
                TFetchedPage page{slot.url,
                                  slot.referrer,
                                  slot.depth,
                                  slot.marker,
                                  std::move(slot.result.headers),
                                  std::move(slot.result.body)};
                slot.result = TFetchResult();
                emit pageFetched(page);
                return;
            }
            // Other 2xx codes and every 5xx code are retried like a failed fetch. The remaining
            // codes, such as 404, are reported once as ERROR and not retried.
            if ((status >= 201 && status <= 299) || (status >= 500 && status <= 599)) {
                slot.state = TMFHttpGet::Failed;
                break;
            }
            emit error(TScanError{slot.url.url(), quint32(status), "ERROR"});
            return;
        }
        case TMFHttpGet::Failed:
            slot.state = TMFHttpGet::Idle;
            if (m_stopping)
                return;
            // Retries count from the value given to queue(). An item queued with 0, with m_retries
            // 3, is fetched four times and then reported with its last status.
            if (slot.retries >= m_retries) {
                emit error(TScanError{slot.url.url(), quint32(slot.result.status), QByteArray()});
                ++m_errors;
            } else {
                m_queue.append(slot.url.url(), TUrlObject{slot.referrer, slot.depth,
                                                          slot.retries + 1, slot.marker, true});
                ++m_retryCount;
            }
            return;
        default:
            return;
        }
    }
}

bool TMFDwnld::idleTest()
{
    if (!m_running)
        return false;
    bool busy = !m_queue.isEmpty();
    for (const auto& slot : m_slots)
        busy = busy || slot->state > TMFHttpGet::Idle;
    const TScanStats now = stats();
    // A changed figure is emitted and counts as activity, which restarts the quiet countdown.
    if (!(now == m_reported)) {
        m_reported = now;
        emit statsChanged(now);
        busy = true;
    }
    if (busy) {
        m_idleCountdown = 10;
        return false;
    }
    // After any busy call, ten more quiet calls pass before the run ends; ending also clears the
    // stopping flag.
    if (m_idleCountdown > 0) {
        --m_idleCountdown;
        return false;
    }
    m_running = false;
    m_stopping = false;
    emit working(false);
    return true;
}

void TMFDwnld::stop()
{
    if (!m_running)
        return;
    // The run stays in progress until idleTest() ends it, and queue() refuses work until then.
    m_stopping = true;
    m_queue.clear();
    for (auto& slot : m_slots)
        slot->abort();
}

TScanStats TMFDwnld::stats() const
{
    TScanStats s;
    s.inQueue = m_queue.count();
    for (const auto& slot : m_slots) {
        if (slot->state == TMFHttpGet::Fetching)
            ++s.downloading;
        else if (slot->state == TMFHttpGet::ThreadFinished || slot->state == TMFHttpGet::Fetched)
            ++s.toAnalyze;
    }
    s.done = m_done;
    s.retries = m_retryCount;
    s.errors = m_errors;
    return s;
}

#include "moc_thdwnld.cpp"
