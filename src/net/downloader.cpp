// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "net/downloader.h"

#include "net/transferengine.h"
#include "platform/clock.h"

#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace {

// headEnd compares this with the hop count, so the redirects of hops 0 to 19 are followed, and an
// answer at hop 20 that redirects again stops the request with RedirectFailed.
constexpr int MaxRedirects = 20;

// Workers alive in the whole process, so the program can wait for them before it exits.
std::mutex g_workerMutex;
// Notified each time a worker ends, so waitForWorkers wakes and checks the count again.
std::condition_variable g_workerCv;
// Raised by download() before the thread is started and lowered by the thread after it has posted
// its result, both under g_workerMutex, so it cannot read 0 while a started worker is still
// running its request.
int g_workers = 0;

bool isHttpScheme(const QByteArray& url)
{
    const QByteArray lower = url.left(8).toLower();
    return lower.startsWith("http://") || lower.startsWith("https://");
}

// Resolves a Location value against the address it came from; empty on failure.
QByteArray resolve(const QByteArray& base, const QByteArray& location)
{
    QByteArray out;
    // If the handle cannot be made, the result is the empty array, the same as a failed parse.
    CURLU* u = curl_url();
    if (!u)
        return out;
    // The base is set first so that a relative location such as "../b" is resolved against it;
    // failure at either step or when reading the result back leaves out empty, which run() reports
    // as RedirectFailed.
    if (curl_url_set(u, CURLUPART_URL, base.constData(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, Net::wireForm(location).constData(),
                     CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* full = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
            out = full;
            curl_free(full);
        }
    }
    curl_url_cleanup(u);
    return out;
}

// Maps a libcurl result to a binding result code for run(); only reached when a time-out, an abort
// or the exchange's own decision has not settled the code already.
quint32 resultFor(CURLcode rc)
{
    switch (rc) {
    case CURLE_OK:
        return DownloadCode::Ok;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return DownloadCode::UnknownProtocol;
    case CURLE_URL_MALFORMAT:
        return DownloadCode::UrlNotParsed;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return DownloadCode::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return DownloadCode::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return DownloadCode::TimedOut;
    case CURLE_OUT_OF_MEMORY:
        return DownloadCode::OutOfMemory;
    case CURLE_TOO_MANY_REDIRECTS:
        return DownloadCode::RedirectFailed;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return DownloadCode::AuthenticationRequired;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP_RETURNED_ERROR:
        return DownloadCode::DataNotAvailable;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return DownloadCode::DownloadFailure;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return DownloadCode::SecurityProblem;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
        return DownloadCode::Abort;
    default:
        return DownloadCode::CannotLoad;
    }
}

} // namespace

// What the owner's thread and the request's worker share.
struct Downloader::Running
{
    // The owner's side, called on its thread.
    static void progressed(Downloader* o, quint64 id, quint32 s, qint64 b, qint64 t)
    {
        // Reached through post(), so this runs on the owner's thread, where deliverProgress drops
        // the event if the id is no longer running.
        o->deliverProgress(id, s, b, t);
    }
    static void ended(Downloader* o, DownloadResult r) { o->deliverResult(std::move(r)); }

    // id and request are written by download() before the worker starts and only read afterwards;
    // the atomics below are written from both threads.
    quint64 id = 0;
    DownloadRequest request;
    std::shared_ptr<Net::Connections> connections;
    Net::Cancel cancel;
    std::atomic<bool> aborted{false};
    std::atomic<bool> timedOut{false};
    // Clock::nowMs() value of the last sign of life: the start of run(), the request going out,
    // and each block of body data.
    std::atomic<qint64> lastActivity{0};

    std::mutex mutex;            // guards owner
    // Cleared under mutex by the destructor, and post() checks it under the same lock, so nothing
    // is queued to a downloader once it has gone.
    Downloader* owner = nullptr; // cleared when the downloader goes away

    // Runs fn on the owner's thread, unless the owner is gone.
    template <typename Fn> void post(Fn fn)
    {
        std::lock_guard lock(mutex);
        if (owner)
            QMetaObject::invokeMethod(owner, std::move(fn), Qt::QueuedConnection);
    }
    void progress(quint32 status, qint64 bytes = 0, qint64 total = 0)
    {
        // Each call queues one event from the worker, and queued events to one object arrive in
        // the order posted, so the owner sees the steps in the order run() raised them.
        post([o = owner, id = id, status, bytes, total] {
            progressed(o, id, status, bytes, total);
        });
    }
    void abort()
    {
        // The flag is set before the cancel, so the sending and shouldStop hooks see the stop even
        // if the transfer has not reacted to the cancel yet.
        aborted = true;
        cancel.cancel();
    }
    // True once the request was stopped or nothing arrived for its time-out.
    bool shouldStop()
    {
        if (aborted)
            return true;
        // With timeOutMs 5000 and the last data at 10000 ms, the first check at or after 15000 ms
        // stops; timedOut is set so that run() reports TimedOut and not Abort.
        if (request.timeOutMs > 0 && Clock::nowMs() - lastActivity.load() >= request.timeOutMs) {
            timedOut = true;
            return true;
        }
        return false;
    }
};

namespace {

// One exchange of a request, and what its answer decided.
struct Exchange
{
    // Pending until a final head arrives; Final lets write() keep the body, while Redirect and
    // Stop make it refuse data so the transfer ends.
    enum class Decision { Pending, Final, Redirect, Stop };

    Downloader::Running* running = nullptr;
    QByteArray url;
    Decision decision = Decision::Pending;
    // Only read when decision is Stop.
    quint32 stopCode = DownloadCode::Ok;
    QByteArray redirectTo;
    int status = 0;
    // -1 when the head gave no length; it is passed on as a total of 0.
    qint64 contentLength = -1;
    bool sent = false;
    bool beganData = false;
    QByteArray body;

    // Returns false so a hook can return its result directly, which tells the transfer to end.
    bool stop(quint32 code)
    {
        decision = Decision::Stop;
        stopCode = code;
        return false;
    }

    bool headEnd(const ResponseHead& head, int hops)
    {
        status = head.status;
        contentLength = head.contentLength;
        // 1xx heads are interim: returning true keeps the transfer going for the real answer, and
        // decision stays Pending.
        if (status >= 100 && status < 200)
            return true;
        // A 3xx without a Location falls through and is handled as a final answer with its body.
        if (status >= 300 && status < 400 && !head.location.isEmpty()) {
            if (hops >= MaxRedirects)
                return stop(DownloadCode::RedirectFailed);
            // Returning false ends this exchange; run() starts the next one at redirectTo, or
            // fails if resolve() gave nothing.
            redirectTo = resolve(url, head.location);
            decision = Decision::Redirect;
            return false;
        }
        // The body of an error answer, or of a check that only wants the head, is not read.
        if ((status >= 400 && status <= 499) || running->request.headOnly)
            return stop(DownloadCode::Abort);
        // Raised from the head, so MimeTypeAvailable always comes before BeginDownloadData.
        if (!head.contentType.isEmpty())
            running->progress(BindStatus::MimeTypeAvailable);
        decision = Decision::Final;
        return true;
    }

    bool write(const char* data, size_t n)
    {
        // Body data of a redirect, a stopped answer or an interim answer never lands in body.
        if (decision != Decision::Final)
            return false;
        // The test is on the total after appending: with maxBodyBytes 100, 60 bytes held and a
        // 50-byte block, 110 is over the limit and the request stops with nothing of the block
        // added.
        if (body.size() + qint64(n) > running->request.maxBodyBytes)
            return stop(DownloadCode::OutOfMemory);
        // Each block restarts the silence that shouldStop() measures.
        running->lastActivity = Clock::nowMs();
        if (!beganData) {
            beganData = true;
            running->progress(BindStatus::BeginDownloadData);
        }
        body.append(data, qsizetype(n));
        running->progress(BindStatus::DownloadingData, body.size(), qMax<qint64>(contentLength, 0));
        return true;
    }
};

// Built once per request and reused on every redirect hop; empty entries of headerLines are left
// out.
std::vector<QByteArray> headerLinesOf(const DownloadRequest& request)
{
    std::vector<QByteArray> lines;
    if (!request.userAgent.isEmpty())
        lines.push_back("User-agent: " + request.userAgent.toUtf8());
    for (const QString& line : request.headerLines) {
        if (!line.isEmpty())
            lines.push_back(line.toUtf8());
    }
    return lines;
}

// Carries out the request on the worker thread, one exchange per pass of the loop; only a followed
// redirect makes the loop repeat, and every other outcome returns.
DownloadResult run(Downloader::Running& running)
{
    const DownloadRequest& request = running.request;
    DownloadResult result;
    result.id = running.id;
    result.url = request.url;
    // url moves on with each redirect, while result.url keeps the address as the caller gave it.
    QByteArray url = Net::wireForm(request.url.toUtf8());
    // Gives shouldStop() a starting point before anything has been sent.
    running.lastActivity = Clock::nowMs();
    running.progress(BindStatus::FindingResource);
    const std::vector<QByteArray> headers = headerLinesOf(request);

    for (int hops = 0;; ++hops) {
        Exchange x;
        x.running = &running;
        x.url = url;
        Net::Request r;
        r.url = url;
        r.headers = headers;
        r.connections = running.connections;
        Net::Hooks hooks;
        hooks.connecting = [&running](const QString&) { running.progress(BindStatus::Connecting); };
        hooks.sending = [&running, &x] {
            // The time-out counts from here, as it does again after every block of data.
            running.lastActivity = Clock::nowMs();
            x.sent = true;
            running.progress(BindStatus::SendingRequest);
            // Returning false once aborted keeps the request from going out.
            return !running.aborted;
        };
        hooks.headEnd = [&x, hops](const ResponseHead& head) { return x.headEnd(head, hops); };
        hooks.body = [&x](const char* data, size_t size) { return x.write(data, size); };
        hooks.shouldStop = [&running] { return running.shouldStop(); };
        // The hooks hold references to x and running, which works because perform has returned
        // before this pass of the loop ends.
        const CURLcode rc = Net::perform(r, hooks, running.cancel).code;

        // Interim statuses are not kept, and the status of a followed redirect is overwritten by
        // the next hop's.
        if (x.status >= 200)
            result.responseCode = x.status;
        // Time-out and abort are tested before the exchange's decision, because a transfer cut by
        // shouldStop or the cancel leaves that decision wherever it stood.
        if (running.timedOut) {
            result.code = DownloadCode::TimedOut;
        } else if (running.aborted) {
            result.code = DownloadCode::Abort;
        } else if (x.decision == Exchange::Decision::Redirect) {
            // resolve() accepts any scheme, so this check is where a redirect to something other
            // than http or https ends the request.
            if (x.redirectTo.isEmpty() || !isHttpScheme(x.redirectTo)) {
                result.code = DownloadCode::RedirectFailed;
            } else {
                url = x.redirectTo;
                running.progress(BindStatus::Redirecting);
                // The next pass makes a new Exchange, so the state and any body of the redirect
                // answer are dropped.
                continue;
            }
        } else if (x.decision == Exchange::Decision::Stop) {
            result.code = x.stopCode;
        } else if (rc == CURLE_OK && x.decision == Exchange::Decision::Final) {
            // A Final decision with CURLE_OK is the only way to Ok; an empty body still gets
            // BeginDownloadData before EndDownloadData, so listeners see both on this path.
            if (!x.beganData)
                running.progress(BindStatus::BeginDownloadData);
            running.progress(BindStatus::EndDownloadData, x.body.size(),
                             qMax<qint64>(x.contentLength, 0));
            result.code = DownloadCode::Ok;
        } else if (rc == CURLE_OK) {
            result.code = DownloadCode::DataNotAvailable; // ended before any usable answer
        } else {
            // Once a request is out, an "unsupported protocol" is the server's garbled answer.
            result.code = rc == CURLE_UNSUPPORTED_PROTOCOL && x.sent
                              ? DownloadCode::DataNotAvailable
                              : resultFor(rc);
        }
        // The body is handed over for every ending, so a request stopped part way, for example by
        // the size limit, still returns what had arrived.
        result.body = std::move(x.body);
        return result;
    }
}

// The address check made before a request starts: an absolute address with a scheme and, for
// http(s), a host. Returns Ok, InvalidUrlSyntax or UnknownProtocol.
quint32 checkUrl(const QByteArray& wire)
{
    const qsizetype colon = wire.indexOf(':');
    if (colon <= 0)
        return DownloadCode::InvalidUrlSyntax;
    for (qsizetype i = 0; i < colon; ++i) {
        const char c = wire[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return DownloadCode::InvalidUrlSyntax;
    }
    if (!isHttpScheme(wire))
        return DownloadCode::UnknownProtocol;
    // An http or https address whose host comes out empty is reported as bad syntax, not as an
    // unknown protocol.
    return Net::hostOf(wire).isEmpty() ? DownloadCode::InvalidUrlSyntax : DownloadCode::Ok;
}

} // namespace

// One connection pool per downloader, shared by all its requests; each Running holds it too, so it
// stays while workers still use it.
Downloader::Downloader(QObject* parent)
    : QObject(parent), m_connections(std::make_shared<Net::Connections>())
{
    Net::ensureGlobalInit();
    // Registration lets DownloadResult travel through queued signal connections.
    qRegisterMetaType<DownloadResult>();
}

Downloader::~Downloader()
{
    // Running requests are stopped without a signal; their workers end on their own.
    for (const std::shared_ptr<Running>& running : std::as_const(m_running)) {
        {
            std::lock_guard lock(running->mutex);
            // The owner is cleared under the lock before the abort, so none of the worker's later
            // posts, including its result, reach this object.
            running->owner = nullptr;
        }
        running->abort();
    }
}

quint64 Downloader::download(const DownloadRequest& request)
{
    // Ids start at 1 and count up, so 0 never names a request.
    const quint64 id = ++m_lastId;
    const quint32 startFailure = checkUrl(Net::wireForm(request.url.toUtf8()));
    if (startFailure != DownloadCode::Ok) {
        DownloadResult result;
        result.id = id;
        result.url = request.url;
        result.code = startFailure;
        // This failure is emitted before the id is returned, so a caller must connect to finished
        // before calling download() to see it.
        emit finished(result);
        return id;
    }
    auto running = std::make_shared<Running>();
    running->id = id;
    running->request = request;
    running->connections = m_connections;
    running->owner = this;
    // The entry stays until deliverResult removes it; progress and results for ids not in the
    // table are dropped.
    m_running.insert(id, running);
    {
        // Counted before the thread exists, so waitForWorkers cannot see 0 between the start and
        // the thread's launch.
        std::lock_guard lock(g_workerMutex);
        ++g_workers;
    }
    // The thread holds its own shared_ptr, so the Running outlives the downloader's copy, and
    // being detached it is never joined.
    std::thread([running] {
        DownloadResult result = run(*running);
        // The result is posted after every progress event of the request, so finished is the last
        // signal for an id.
        running->post([o = running->owner, result = std::move(result)]() mutable {
            Running::ended(o, std::move(result));
        });
        // The count drops only once the result has been posted.
        std::lock_guard lock(g_workerMutex);
        --g_workers;
        g_workerCv.notify_all();
    }).detach();
    return id;
}

void Downloader::abort(quint64 id)
{
    // Ids that are unknown or already finished are ignored.
    if (const std::shared_ptr<Running> running = m_running.value(id))
        running->abort();
}

void Downloader::deliverProgress(quint64 id, quint32 status, qint64 bytes, qint64 total)
{
    if (m_running.contains(id))
        emit progress(id, status, bytes, total);
}

void Downloader::deliverResult(DownloadResult result)
{
    // remove() fails for an id not in the table, so a result for an id that was already delivered
    // emits nothing.
    if (!m_running.remove(result.id))
        return;
    emit finished(result);
}

// Waits on the count shared by every downloader in the process; false means ms passed with workers
// still running, and ms 0 only reports whether all have ended.
bool Downloader::waitForWorkers(int ms)
{
    std::unique_lock lock(g_workerMutex);
    return g_workerCv.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_workers == 0; });
}

#include "moc_downloader.cpp"
