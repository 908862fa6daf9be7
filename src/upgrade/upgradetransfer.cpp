#include "upgrade/upgradetransfer.h"

#include <QElapsedTimer>
#include <QFile>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

struct Transfer
{
    CURL* curl = nullptr;
    const TransferRequest* request = nullptr;
    const std::function<void(qint64, qint64, qint64)>* onBlock = nullptr;
    QElapsedTimer clock;
    TransferResult result;
    int fd = -1;
    bool storeFailed = false;
    bool tooLarge = false;
    bool sawHeaders = false;

    void readHeaders()
    {
        if (sawHeaders)
            return;
        sawHeaders = true;
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        result.status = int(code);
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        result.contentLength = length;
        if (result.contentLength > 0 && request->localPath.isEmpty() &&
            result.contentLength <= UpgradeTransfer::MaxMemoryBytes)
            result.data.reserve(result.contentLength);
    }

    // The download replaces whatever lay under its name, and no one else may read it
    // before it is moved into place.
    bool openLocal()
    {
        const QByteArray path = QFile::encodeName(request->localPath);
        ::unlink(path.constData());
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        return fd >= 0;
    }

    size_t write(const char* data, size_t size)
    {
        readHeaders();
        if (result.status != 200)
            return size; // the body of an error answer is not wanted
        if (request->localPath.isEmpty()) {
            if (result.bytesRead + qint64(size) > UpgradeTransfer::MaxMemoryBytes) {
                tooLarge = true;
                return 0;
            }
            result.data.append(data, qsizetype(size));
        } else {
            if (result.bytesRead + qint64(size) > request->maxFileBytes) {
                tooLarge = true;
                return 0;
            }
            if (fd < 0 && !openLocal()) {
                storeFailed = true;
                return 0;
            }
            for (size_t done = 0; done < size;) {
                const ssize_t n = ::write(fd, data + done, size - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    storeFailed = true;
                    return 0;
                }
                done += size_t(n);
            }
        }
        result.bytesRead += qint64(size);
        if (*onBlock)
            (*onBlock)(result.bytesRead, result.contentLength, clock.elapsed());
        return size;
    }

    bool finishLocal()
    {
        if (fd < 0)
            return true;
        const bool ok = ::fsync(fd) == 0 && ::close(fd) == 0;
        fd = -1;
        return ok;
    }
};

size_t writeCallback(char* data, size_t size, size_t count, void* user)
{
    return static_cast<Transfer*>(user)->write(data, size * count);
}

int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* t = static_cast<Transfer*>(user);
    return t->request->cancel && t->request->cancel->load() ? 1 : 0;
}

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

TransferResult UpgradeTransfer::perform(const TransferRequest& request,
                                        const std::function<void(qint64, qint64, qint64)>& onBlock)
{
    globalInit();
    Transfer t;
    t.request = &request;
    t.onBlock = &onBlock;
    t.clock.start();
    t.curl = curl_easy_init();
    if (!t.curl) {
        t.result.error = QStringLiteral("cannot create a transfer");
        return t.result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = t.curl;
    curl_easy_setopt(c, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 4096L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer that stalls for a minute counts as a lost connection.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // The proxy comes from the environment; local addresses always go direct.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_USERAGENT, request.agent.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeCallback);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    if (!request.user.isEmpty() || !request.password.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        curl_easy_setopt(c, CURLOPT_USERNAME, request.user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, request.password.constData());
    }

    const CURLcode code = curl_easy_perform(c);
    t.readHeaders();
    const bool closed = t.finishLocal();
    curl_easy_cleanup(c);
    t.result.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));

    using Outcome = TransferResult::Outcome;
    Outcome& outcome = t.result.outcome;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        outcome = Outcome::Cancelled;
    else if (t.storeFailed || !closed)
        outcome = Outcome::CannotStore;
    else if (t.tooLarge)
        outcome = Outcome::TooLarge;
    else if (t.result.status == 0)
        outcome = Outcome::HostUnreachable;
    else if (t.result.status != 200)
        outcome = Outcome::BadStatus;
    else if (code != CURLE_OK ||
             (t.result.contentLength >= 0 && t.result.bytesRead != t.result.contentLength))
        outcome = Outcome::Short;
    else
        outcome = Outcome::Ok;

    if (!request.localPath.isEmpty() && outcome != Outcome::Ok)
        QFile::remove(request.localPath);
    // An empty file that arrived whole still has to exist under its name.
    if (!request.localPath.isEmpty() && outcome == Outcome::Ok && t.result.bytesRead == 0) {
        Transfer empty;
        empty.request = &request;
        if (!empty.openLocal() || !empty.finishLocal())
            outcome = Outcome::CannotStore;
    }
    return t.result;
}

void UpgradeTransfer::run(quint64 id, const TransferRequest& request)
{
    const TransferResult result =
        perform(request, [this, id](qint64 read, qint64 total, qint64 elapsedMs) {
            emit progress(id, read, total, elapsedMs);
        });
    emit finished(id, result);
}

#include "moc_upgradetransfer.cpp"
