// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/fetchjob.h"

#include "net/transferengine.h"
#include "platform/clock.h"
#include "platform/percent.h"

#include <algorithm>
#include <limits>

namespace {

// Limits on how much of the raw head and of the content type a result keeps; longer values are cut
// with left().
constexpr qsizetype MaxHeaders = 2048;
constexpr qsizetype MaxContentType = 1024;

// Why a hook stopped the transfer early, None when it ran to its own end; the two Repeat values
// make run() try once more with credentials.
enum class Halt { None, Repeat401, Repeat407, Denied, NotHtml, Full };

} // namespace

// m_thread is declared after the queue, mutex and flags, so they exist before loop() begins on the
// new thread.
FetchThread::FetchThread() : m_thread([this] { loop(); }) {}

FetchThread::~FetchThread()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that loop() cannot check the flag and then miss the wake; loop()
        // still runs every queued task before it returns.
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

quint64 FetchThread::post(std::function<void()> task)
{
    quint64 ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        // Tickets start at 1 and rise with each post, so no task ever has ticket 0 and withdraw(0)
        // finds nothing.
        ticket = ++m_lastTicket;
        m_tasks.emplace_back(ticket, std::move(task));
    }
    m_wake.notify_one();
    return ticket;
}

bool FetchThread::withdraw(quint64 ticket)
{
    std::lock_guard lock(m_mutex);
    // Only a waiting task can be found: loop() pops a task before running it, so a running or
    // finished task gives false.
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (it->first == ticket) {
            m_tasks.erase(it);
            return true;
        }
    }
    return false;
}

void FetchThread::loop()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            // Wakes for a task or for quit; with quit set and tasks left it goes on running them,
            // and it returns only once the queue is empty.
            m_wake.wait(lock, [this] { return m_quit || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front().second);
            m_tasks.pop_front();
        }
        // Runs outside the lock, so post() and withdraw() are not held up while a fetch runs.
        task();
    }
}

FetchJob::FetchJob(QByteArray url, QByteArray referrer, FetchSettings settings, qint64 timeoutMs)
    : m_url(std::move(url)), m_referrer(std::move(referrer)), m_settings(std::move(settings)),
      m_timeoutMs(timeoutMs), m_deadline(std::numeric_limits<qint64>::max()),
      m_cancel(std::make_unique<Net::Cancel>())
{
}

FetchJob::~FetchJob()
{
    // Abort comes before join: the cancel releases a transfer blocked in Net::perform, so the join
    // does not sit out the whole timeout.
    abort();
    join();
}

void FetchJob::start(std::function<void()> finished)
{
    m_finished = std::move(finished);
    m_started = true;
    // The new thread reads m_finished at its end, so it is stored before the thread starts.
    m_thread = std::thread([this] { run(); });
}

void FetchJob::startOn(FetchThread& thread, std::function<void()> finished)
{
    m_finished = std::move(finished);
    m_started = true;
    m_runner = &thread;
    // m_started is set before posting, so a join() after this waits for run() even if the task
    // begins at once.
    m_ticket = thread.post([this] { run(); });
}

bool FetchJob::withdraw()
{
    // False for a job started with start(), one never started, or one whose task the runner has
    // already popped.
    if (!m_runner || !m_runner->withdraw(m_ticket))
        return false;
    m_runner = nullptr;
    std::lock_guard lock(m_doneMutex);
    // With m_started false, a later join() returns at once without waiting for m_done.
    m_started = false;
    return true;
}

void FetchJob::abort()
{
    // The flag is set before the cancel, so when the transfer returns, perform() finds it and
    // reports the fetch as skipped instead of as a transport error.
    m_abort.store(true);
    m_cancel->cancel();
}

void FetchJob::join()
{
    // A job on its own thread is over once joined; one on a FetchThread is waited for through
    // m_done, which run() sets.
    if (m_thread.joinable())
        m_thread.join();
    std::unique_lock lock(m_doneMutex);
    m_doneSignal.wait(lock, [this] { return m_done || !m_started; });
}

QByteArray FetchJob::wireForm(const QByteArray& url)
{
    const auto plain = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c > 32 && c < 127;
    };
    // Bytes 33 to 126 pass as they are; a space is 32, so "a b" goes through the loop and only the
    // space is escaped.
    if (std::all_of(url.begin(), url.end(), plain))
        return url; // nearly every address: shared, not copied
    QByteArray out;
    out.reserve(url.size());
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 32 || c >= 127)
            Percent::append(out, c);
        else
            out += ch;
    }
    return out;
}

FetchJob::Attempt FetchJob::perform(int attempt)
{
    Net::Request request;
    request.url = wireForm(m_url);
    request.http10 = true;
    // A 1.0 request keeps its connection only when it asks to; the next page of the same
    // site then goes out at once.
    request.headers.push_back("Connection: Keep-Alive");
    request.followRedirects = true;
    request.maxRedirects = 10;
    request.userAgent = m_settings.agent;
    request.referrer = m_referrer;
    request.connections = m_settings.connections;
    switch (m_settings.proxyType) {
    case PROXY_DIRECT:
        request.proxyMode = Net::ProxyMode::None;
        break;
    case PROXY_USEPROXY:
        request.proxyMode = Net::ProxyMode::Given;
        request.proxy = m_settings.proxyAddress + ':' + QByteArray::number(m_settings.proxyPort);
        break;
    case PROXY_DEFAULT:
        request.proxyMode = Net::ProxyMode::Environment;
        break;
    }
    // Credentials go out only on the second try, after a first 401 or 407; the first request never
    // carries them.
    if (attempt > 0) {
        request.user = m_settings.userName;
        request.password = m_settings.password;
        request.proxyUser = m_settings.proxyUser;
        request.proxyPassword = m_settings.proxyPassword;
    }

    // Reset because the second attempt reuses the member: nothing of the first answer's head or
    // body is kept.
    m_result = FetchResult();
    Halt halt = Halt::None;
    bool decided = false;
    Net::Hooks hooks;
    // Looks at the answer once its head is complete: a first 401/407 is asked again with
    // credentials, anything that is not HTML is skipped.
    hooks.headEnd = [&](const ResponseHead& head) {
        const int status = head.status;
        // Interim 1xx heads and redirects with a Location pass without deciding, so only the head
        // of the final answer is recorded.
        if (status >= 100 && status < 200)
            return true;
        if (status >= 300 && status < 400 && !head.location.isEmpty())
            return true; // followed
        decided = true;
        m_result.status = status;
        m_result.headers = head.raw.left(MaxHeaders);
        if (status == 401 || status == 407) {
            // A 401 or 407 on the second try means the credentials were refused: Denied ends the
            // fetch with the status set and success false.
            halt = attempt > 0 ? Halt::Denied : (status == 401 ? Halt::Repeat401 : Halt::Repeat407);
            return false;
        }
        m_result.contentType = head.contentType.left(MaxContentType);
        // An unknown length (zero or below) is stored as 0.
        m_result.contentLength = head.contentLength > 0 ? head.contentLength : 0;
        const QByteArray type = m_result.contentType.toLower();
        if (!m_acceptAnyType && !type.contains("text/html") &&
            !type.contains("application/xhtml+xml")) {
            halt = Halt::NotHtml;
            return false;
        }
        // Reserved up front only when the length is given, at most MaxBody: a declared 40 MiB
        // answer reserves 16 MiB.
        if (m_result.contentLength > 0)
            m_result.body.reserve(std::min<qint64>(m_result.contentLength, MaxBody));
        return true;
    };
    hooks.body = [&](const char* data, size_t size) {
        QByteArray& body = m_result.body;
        // take is what still fits under MaxBody and the rest of the chunk is dropped; with 100
        // bytes left and a 4096-byte chunk, 100 are kept and Full stops the transfer.
        const qsizetype take = qsizetype(std::min<size_t>(size, size_t(MaxBody - body.size())));
        // Grown by doubling up to the cap, never past it: a long answer without a length
        // costs at most the cap.
        if (body.size() + take > body.capacity())
            body.reserve(std::min(std::max(body.capacity() * 2, body.size() + take), MaxBody));
        body.append(data, take);
        if (body.size() >= MaxBody) {
            halt = Halt::Full;
            return false;
        }
        return true;
    };

    const Net::Outcome outcome = Net::perform(request, hooks, *m_cancel);
    m_result.finalUrl = outcome.effectiveUrl;
    // Only a transfer that succeeded gets here; a failed one keeps its curl error further down.
    if (!decided && outcome.code == CURLE_OK) {
        m_result.status = outcome.status;
        halt = Halt::NotHtml; // an answer without a usable head
    }

    // Checked before halt, so an aborted fetch is always reported as skipped, whatever the hooks
    // decided.
    if (m_abort.load()) {
        m_result.skipped = true;
        return Attempt::Done;
    }
    switch (halt) {
    case Halt::Repeat401:
        return Attempt::Repeat401;
    case Halt::Repeat407:
        return Attempt::Repeat407;
    case Halt::Denied:
        return Attempt::Done;
    case Halt::NotHtml:
        m_result.skipped = true;
        return Attempt::Done;
    case Halt::Full:
        // A body cut at MaxBody still counts as a success, with cut set.
        m_result.success = true;
        m_result.cut = true;
        return Attempt::Done;
    case Halt::None:
        break;
    }
    if (outcome.code != CURLE_OK) {
        m_result.error = QString::fromUtf8(curl_easy_strerror(outcome.code));
        return Attempt::Done;
    }
    // A complete HTML answer with no body bytes is an error, not a skip.
    m_result.success = !m_result.body.isEmpty();
    if (!m_result.success)
        m_result.error = QStringLiteral("empty answer");
    return Attempt::Done;
}

void FetchJob::run()
{
    // The deadline counts from the moment the task begins, so a job queued behind others still
    // gets its whole timeout.
    m_deadline.store(Clock::nowMs() + m_timeoutMs);
    // At most two attempts; the second only when the first asks for credentials.
    if (m_abort.load())
        m_result.skipped = true; // aborted while it waited for its thread
    else if (perform(0) != Attempt::Done)
        perform(1);
    // The owner may drop the job as soon as it is done: the callback runs from here.
    const std::function<void()> finished = std::move(m_finished);
    {
        // Set under the mutex so that a join() between its check and its wait cannot miss it.
        std::lock_guard lock(m_doneMutex);
        m_done = true;
    }
    m_doneSignal.notify_all();
    if (finished)
        finished();
}
