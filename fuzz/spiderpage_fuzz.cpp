// The spider's analysis of one fetched page, step by step as the scan takes it: cleaning,
// the marker pass, closing areas, value extraction, the value checks, a <base> changing the
// base, resolution and classification of every found link, and the head's tags.
#include "fuzzsupport.h"
#include "spider/urlparts.h"
#include "spider/pageanalysis.h"

using namespace PageAnalysis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QByteArray pageUrl = Fuzz::takeField(fdp, 120);
    const QByteArray body = Fuzz::takeRest(fdp);

    UrlParts base(pageUrl);
    QByteArray text = cleanBody(body);
    FUZZ_CHECK(text.size() <= body.size());
    if (markLinks(text)) {
        closeAreas(text);
        for (const RawValue& raw : extractValues(text)) {
            const std::optional<QByteArray> value = checkValue(raw.value, raw.marker);
            if (!value)
                continue;
            if (raw.marker == CodeBase) {
                UrlParts newBase;
                if (newBase.crack(*value))
                    base = newBase;
            }
            ResolvedLink link = resolveLink(*value, base.resolutionBase());
            if (link.url.isEmpty() || link.type == "mail")
                continue;
            QByteArray scheme;
            const QByteArray type = classifyLink(link.url, &scheme);
            FUZZ_CHECK(!type.isEmpty());
            const UrlParts parts(link.url);
            if (parts.isValid())
                FUZZ_CHECK(parts.host().size() <= 1023 && parts.path().size() <= 1023);
        }
    }
    for (const HeadTag& tag : analyseHead(body))
        refreshTarget(tag, pageUrl);
    return 0;
}
