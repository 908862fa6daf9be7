// The downloader's handling of what a server sends before the body: status lines, header
// lines (one per call, as libcurl hands them over), the redirect target resolved from a
// Location header, and the progress texts computed from an announced length. The source is
// compiled into this target so that its internal parts can be driven without a connection.
#include "fuzzsupport.h"
#include "spider/downloader.cpp"

using namespace DownloadDetail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QByteArray base = Fuzz::takeField(fdp, 200);
    const int hops = fdp.ConsumeIntegralInRange(0, MaxRedirects);
    const qint64 elapsedMs = fdp.ConsumeIntegralInRange<qint64>(-1, 1LL << 40);
    const qint64 received = fdp.ConsumeIntegralInRange<qint64>(0, 1LL << 40);
    const qint64 announced = fdp.ConsumeIntegral<qint64>();
    const QByteArray head = Fuzz::takeRest(fdp);

    // No request object behind it: every question to the owner's thread answers "aborted",
    // as it does once the user has stopped the request.
    auto shared = std::make_shared<Shared>();
    Attempt a{shared.get(), CurlSupport::wireForm(base)};
    a.hops = hops;
    checkUrl(a.url);

    qsizetype longest = 0;
    for (qsizetype pos = 0; pos < head.size();) {
        qsizetype nl = head.indexOf('\n', pos);
        nl = nl < 0 ? head.size() : nl + 1;
        QByteArray line = head.mid(pos, nl - pos);
        pos = nl;
        longest = qMax(longest, line.size());
        const size_t taken = Attempt::header(line.data(), 1, size_t(line.size()), &a);
        if (taken != size_t(line.size())) {
            // The exchange ends here; only a decision made at the end of the headers does so.
            FUZZ_CHECK(taken == 0);
            FUZZ_CHECK(a.decision == Decision::Redirect || a.decision == Decision::Stop);
            break;
        }
    }
    FUZZ_CHECK(a.responseHeaders.size() <= 256 * 1024 + longest);
    FUZZ_CHECK(a.contentLength >= -1);
    if (a.decision == Decision::Redirect) {
        FUZZ_CHECK(a.hops < MaxRedirects);
        if (!a.redirectTo.isEmpty())
            checkUrl(CurlSupport::wireForm(a.redirectTo));
    }
    if (!a.location.isEmpty())
        resolve(a.url, a.location);
    progressTexts(elapsedMs, received, a.contentLength);
    progressTexts(elapsedMs, received, announced);
    return 0;
}
