#include "spider/fetchjob.h"

#include <chrono>
#include <curl/curl.h>

qint64 tickCount()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

constexpr qsizetype MaxHeaders = 2048;
constexpr qsizetype MaxContentType = 1024;

enum class Halt { None, Repeat401, Repeat407, Denied, NotHtml, Full };

struct Transfer
{
    CURL* easy = nullptr;
    int attempt = 0;
    bool decided = false;
    Halt halt = Halt::None;
    int reads = 0;
    bool acceptAnyType = false;
    FetchResult* result = nullptr;
    std::atomic<qint64>* deadline = nullptr;
    qint64 timeoutMs = 0;
};

// Looks at the answer once its headers are complete: a first 401/407 is asked again with
// credentials, anything that is not HTML is skipped.
Halt decide(Transfer& t)
{
    t.decided = true;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.result->status = int(status);
    if (status == 401 || status == 407) {
        if (t.attempt > 0)
            return Halt::Denied;
        return status == 401 ? Halt::Repeat401 : Halt::Repeat407;
    }
    const char* type = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
    t.result->contentType = QByteArray(type ? type : "").left(MaxContentType);
    curl_off_t length = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.result->contentLength = length > 0 ? qint64(length) : 0;
    if (t.result->contentLength > 0)
        t.result->body.reserve(std::min<qint64>(t.result->contentLength, FetchJob::MaxBody));
    if (!t.acceptAnyType && !t.result->contentType.toLower().contains("text/html"))
        return Halt::NotHtml;
    return Halt::None;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A redirect or interim answer starts a new header block.
    if (n >= 5 && memcmp(data, "HTTP/", 5) == 0)
        t.result->headers.clear();
    const qsizetype room = MaxHeaders - t.result->headers.size();
    if (room > 0)
        t.result->headers.append(data, qsizetype(std::min<size_t>(n, size_t(room))));
    return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!t.decided) {
        t.halt = decide(t);
        if (t.halt != Halt::None)
            return 0;
    }
    QByteArray& body = t.result->body;
    const qsizetype room = FetchJob::MaxBody - body.size();
    body.append(data, qsizetype(std::min<size_t>(n, size_t(room))));
    if (++t.reads % 10 == 0)
        t.deadline->store(tickCount() + t.timeoutMs);
    if (body.size() >= FetchJob::MaxBody) {
        t.halt = Halt::Full;
        return 0;
    }
    return n;
}

} // namespace

FetchJob::FetchJob(QByteArray url, QByteArray referrer, FetchSettings settings,
                               qint64 timeoutMs)
    : m_url(std::move(url)), m_referrer(std::move(referrer)), m_settings(std::move(settings)),
      m_timeoutMs(timeoutMs), m_deadline(tickCount() + timeoutMs)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
    m_multi = curl_multi_init();
}

FetchJob::~FetchJob()
{
    abort();
    join();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void FetchJob::start(std::function<void()> finished)
{
    m_finished = std::move(finished);
    m_thread = std::thread([this] { run(); });
}

void FetchJob::abort()
{
    m_abort.store(true);
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void FetchJob::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray FetchJob::wireForm(const QByteArray& url)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(url.size());
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 32 || c >= 127) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

FetchJob::Attempt FetchJob::perform(int attempt)
{
    CURL* easy = curl_easy_init();
    if (!easy) {
        m_result.error = QStringLiteral("cannot create a transfer");
        return Attempt::Done;
    }
    const QByteArray wire = wireForm(m_url);
    curl_easy_setopt(easy, CURLOPT_URL, wire.constData());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    if (!m_settings.agent.isEmpty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, m_settings.agent.constData());
    if (!m_referrer.isEmpty())
        curl_easy_setopt(easy, CURLOPT_REFERER, m_referrer.constData());
    const QByteArray proxy =
        m_settings.proxyAddress + ':' + QByteArray::number(m_settings.proxyPort);
    if (m_settings.proxyType == PROXY_DIRECT)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    else if (m_settings.proxyType == PROXY_USEPROXY)
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
    if (attempt > 0) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_settings.userName.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_settings.password.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, m_settings.proxyUser.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, m_settings.proxyPassword.constData());
    }

    Transfer t;
    t.easy = easy;
    t.attempt = attempt;
    t.acceptAnyType = m_acceptAnyType;
    t.result = &m_result;
    t.deadline = &m_deadline;
    t.timeoutMs = m_timeoutMs;
    m_result = FetchResult();
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);

    auto* multi = static_cast<CURLM*>(m_multi);
    curl_multi_add_handle(multi, easy);
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!m_abort.load()) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                code = msg->data.result;
                finished = true;
            }
        }
        if (finished || running == 0)
            break;
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    if (finished && !t.decided && code == CURLE_OK)
        t.halt = decide(t);
    const char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        m_result.finalUrl = effective;
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);

    if (m_abort.load()) {
        m_result.skipped = true;
        return Attempt::Done;
    }
    switch (t.halt) {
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
        m_result.success = true;
        return Attempt::Done;
    case Halt::None:
        break;
    }
    if (!finished || code != CURLE_OK) {
        m_result.error = QString::fromUtf8(curl_easy_strerror(code));
        return Attempt::Done;
    }
    m_result.success = !m_result.body.isEmpty();
    if (!m_result.success)
        m_result.error = QStringLiteral("empty answer");
    return Attempt::Done;
}

void FetchJob::run()
{
    if (perform(0) != Attempt::Done)
        perform(1);
    if (m_finished)
        m_finished();
}
