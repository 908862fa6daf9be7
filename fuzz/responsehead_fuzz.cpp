// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Reading what a server sends before the body: status lines and header lines, one per call
// as libcurl hands them over, then the address as it would go on the wire for a Location and
// the progress texts computed from an announced length.
#include "fuzzsupport.h"
#include "net/downloadcodes.h"
#include "net/responsehead.h"
#include "net/transferengine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    ResponseHead head;
    head.keep = fdp.ConsumeIntegralInRange<qsizetype>(0, 4096);
    const qint64 elapsedMs = fdp.ConsumeIntegralInRange<qint64>(-1, 1LL << 40);
    const qint64 received = fdp.ConsumeIntegralInRange<qint64>(0, 1LL << 40);
    const QByteArray input = Fuzz::takeRest(fdp);

    for (qsizetype pos = 0; pos < input.size();) {
        qsizetype nl = input.indexOf('\n', pos);
        nl = nl < 0 ? input.size() : nl + 1;
        const QByteArray line = input.mid(pos, nl - pos);
        pos = nl;
        const qsizetype keptBefore = head.raw.size();
        switch (readHeadLine(head, line)) {
        case HeadLine::StatusLine:
            FUZZ_CHECK(!head.complete);
            FUZZ_CHECK(head.location.isEmpty() && head.contentType.isEmpty());
            FUZZ_CHECK(head.contentLength == -1);
            break;
        case HeadLine::End:
            FUZZ_CHECK(head.complete);
            break;
        case HeadLine::Field:
        case HeadLine::Other:
            FUZZ_CHECK(head.raw.size() >= keptBefore);
            break;
        }
        FUZZ_CHECK(head.raw.size() <= head.keep);
        FUZZ_CHECK(head.contentLength >= -1);
        FUZZ_CHECK(head.location == head.location.trimmed());
    }
    if (!head.location.isEmpty()) {
        // What is already in wire form stays as it is.
        const QByteArray wire = Net::wireForm(head.location);
        FUZZ_CHECK(Net::wireForm(wire) == wire);
    }
    progressTexts(elapsedMs, received, head.contentLength);
    return 0;
}
