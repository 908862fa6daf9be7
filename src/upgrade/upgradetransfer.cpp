// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/upgradetransfer.h"

#include "net/transferengine.h"

#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// Where the body of one transfer goes: memory or the local file.
struct Sink
{
    // Both pointers borrow perform's arguments; each Sink lives only inside one call of perform,
    // so they stay valid for as long as the Sink is used.
    const TransferRequest* request = nullptr;
    const std::function<void(qint64, qint64, qint64)>* onBlock = nullptr;
    QElapsedTimer clock;
    TransferResult result;
    // Stays -1 until the first stored block of a 200 answer opens the file, and finishLocal sets
    // it back to -1. An error answer or an empty body therefore never opens the file here.
    int fd = -1;
    bool storeFailed = false;
    bool tooLarge = false;
    bool cancelledWhilePaused = false;
    // Set by the sending hook. It tells a time-out after the request went out (Short) apart from
    // one before any connection (HostUnreachable).
    bool sent = false; // connected and the request went out

    // The download replaces whatever lay under its name, and no one else may read it
    // before it is moved into place.
    bool openLocal()
    {
        // Any old file under the name is unlinked first, because O_EXCL makes the open fail if the
        // name still exists. A failing unlink, for example on a missing file, is ignored and the
        // open decides.
        const QByteArray path = QFile::encodeName(request->localPath);
        ::unlink(path.constData());
        // With O_CREAT|O_EXCL and O_NOFOLLOW, the open fails on any name that reappeared after the
        // unlink, a symlink included, instead of writing through it. Such a failure returns false.
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        return fd >= 0;
    }

    // Keeps the status and announced length of the final answer. Memory is reserved only for an
    // in-memory answer whose length is known and within MaxMemoryBytes: a length of 500 reserves
    // 500 bytes, while 2 MiB reserves nothing and write later ends with TooLarge.
    bool headEnd(const ResponseHead& head)
    {
        result.status = head.status;
        result.contentLength = head.contentLength;
        if (result.contentLength > 0 && request->localPath.isEmpty() &&
            result.contentLength <= UpgradeTransfer::MaxMemoryBytes)
            result.data.reserve(result.contentLength);
        return true;
    }

    // Holds the transfer while it is paused; false when it was cancelled meanwhile.
    bool waitWhilePaused()
    {
        // Polls every 20 ms. A null paused pointer ends the loop at once. Cancel is checked here
        // only while paused; at other times the Net::Cancel given in perform ends the transfer.
        while (request->paused && request->paused->load()) {
            if (request->cancel && request->cancel->load()) {
                cancelledWhilePaused = true;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    bool write(const char* data, size_t size)
    {
        // Returning true lets an error answer run to its end instead of aborting, so the status
        // survives for the BadStatus outcome.
        if (result.status != 200)
            return true; // the body of an error answer is not wanted
        // The pause is taken per block, before the block is stored or counted, so a paused
        // transfer holds the block it was given.
        if (!waitWhilePaused())
            return false;
        if (request->localPath.isEmpty()) {
            // The limit is checked before appending, and the block is dropped. For example,
            // 1048000 bytes read plus a 4096-byte block exceeds 1048576, so the result is
            // TooLarge.
            if (result.bytesRead + qint64(size) > UpgradeTransfer::MaxMemoryBytes) {
                tooLarge = true;
                return false;
            }
            result.data.append(data, qsizetype(size));
        } else {
            // The same rule applies to a file, against the request's own limit (256 MiB by
            // default).
            if (result.bytesRead + qint64(size) > request->maxFileBytes) {
                tooLarge = true;
                return false;
            }
            if (fd < 0 && !openLocal()) {
                storeFailed = true;
                return false;
            }
            // Loops over partial writes and retries on EINTR. A zero return or any other error
            // stops the transfer as CannotStore.
            for (size_t done = 0; done < size;) {
                const ssize_t n = ::write(fd, data + done, size - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    storeFailed = true;
                    return false;
                }
                done += size_t(n);
            }
        }
        // Counts only stored bytes, so bytesRead can be compared with contentLength at the end.
        // The std::function is tested first because it may be empty.
        result.bytesRead += qint64(size);
        if (*onBlock)
            (*onBlock)(result.bytesRead, result.contentLength, clock.elapsed());
        return true;
    }

    // fsync comes before close so the bytes are on disk before the caller moves the file. The call
    // is a no-op once fd is -1, which makes a second call harmless.
    bool finishLocal()
    {
        if (fd < 0)
            return true;
        const bool ok = ::fsync(fd) == 0 && ::close(fd) == 0;
        fd = -1;
        return ok;
    }
};

} // namespace

// Builds the Net request, routes the head and body hooks into a Sink, then turns the Sink's flags
// and curl's code into one Outcome.
TransferResult UpgradeTransfer::perform(const TransferRequest& request,
                                        const std::function<void(qint64, qint64, qint64)>& onBlock)
{
    Sink t;
    t.request = &request;
    t.onBlock = &onBlock;
    t.clock.start();

    Net::Request r;
    r.url = request.url;
    r.followRedirects = true;
    r.maxRedirects = 10;
    r.bufferSize = 4096;
    r.connectTimeoutMs = 30000;
    r.stallSeconds = request.stallSeconds;
    // The proxy comes from the environment; local addresses always go direct.
    r.proxyMode = Net::ProxyMode::Environment;
    r.noProxy = "127.0.0.1,localhost,::1";
    r.userAgent = request.agent;
    // Credentials are set only when a user or password is given. The
    // CURLAUTH_BASIC|CURLAUTH_DIGEST mask lets libcurl pick between those two schemes.
    if (!request.user.isEmpty() || !request.password.isEmpty()) {
        r.httpAuth = long(CURLAUTH_BASIC | CURLAUTH_DIGEST);
        r.user = request.user;
        r.password = request.password;
    }
    Net::Hooks hooks;
    hooks.headEnd = [&t](const ResponseHead& head) {
        // Interim answers and redirects being followed carry no body of ours.
        if ((head.status >= 100 && head.status < 200) ||
            (head.status >= 300 && head.status < 400 && !head.location.isEmpty()))
            return true;
        return t.headEnd(head);
    };
    // A false return from write stops the transfer. The flag write sets just before returning
    // false (tooLarge, storeFailed, cancelledWhilePaused) tells perform why.
    hooks.body = [&t](const char* data, size_t size) { return t.write(data, size); };
    hooks.sending = [&t] {
        t.sent = true;
        return true;
    };
    Net::Cancel cancel(request.cancel.get());

    const Net::Outcome outcome = Net::perform(r, hooks, cancel);
    // The final status and length come from Net's outcome and override what headEnd recorded.
    t.result.status = outcome.status;
    t.result.contentLength = outcome.contentLength;
    // The file is closed before the outcome is chosen, so a failed fsync or close counts as
    // CannotStore.
    const bool closed = t.finishLocal();
    const CURLcode code = outcome.code;
    // When Net gives no text, curl's own description of the code is used.
    t.result.error = outcome.errorText.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code))
                                                 : outcome.errorText;

    using Outcome = TransferResult::Outcome;
    Outcome& result = t.result.outcome;
    // The order sets priority: a cancel outranks a store failure, which outranks the size limit,
    // and then the network cases follow. A cancel arriving during a failed write is therefore
    // reported as Cancelled.
    if (outcome.cancelled || t.cancelledWhilePaused)
        result = Outcome::Cancelled;
    else if (t.storeFailed || !closed)
        result = Outcome::CannotStore;
    else if (t.tooLarge)
        result = Outcome::TooLarge;
    else if (code == CURLE_OPERATION_TIMEDOUT && t.result.status == 0 && t.sent)
        result = Outcome::Short; // connected, asked, and then nothing came
    else if (t.result.status == 0)
        result = Outcome::HostUnreachable;
    else if (t.result.status != 200)
        result = Outcome::BadStatus;
    else if (code != CURLE_OK ||
             (t.result.contentLength >= 0 && t.result.bytesRead != t.result.contentLength))
        result = Outcome::Short;
    else
        result = Outcome::Ok;

    // Any outcome other than Ok removes the partial or unwanted file.
    if (!request.localPath.isEmpty() && result != Outcome::Ok)
        QFile::remove(request.localPath);
    // An empty file that arrived whole still has to exist under its name.
    if (!request.localPath.isEmpty() && result == Outcome::Ok && t.result.bytesRead == 0) {
        // write never ran for a zero-byte body, so the file was never opened; a fresh Sink opens
        // and syncs an empty file. Because result refers to t.result.outcome, a failure here lands
        // in the returned value.
        Sink empty;
        empty.request = &request;
        if (!empty.openLocal() || !empty.finishLocal())
            result = Outcome::CannotStore;
    }
    return t.result;
}

// progress is emitted on the worker thread for each stored block, and finished once after perform
// returns. TransferResult is declared as a metatype so it can cross threads in a queued
// connection.
void UpgradeTransfer::run(quint64 id, const TransferRequest& request)
{
    const TransferResult result =
        perform(request, [this, id](qint64 read, qint64 total, qint64 elapsedMs) {
            emit progress(id, read, total, elapsedMs);
        });
    emit finished(id, result);
}

#include "moc_upgradetransfer.cpp"
