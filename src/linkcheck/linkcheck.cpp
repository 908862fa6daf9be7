// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "linkcheck/linkcheck.h"

#include "net/downloader.h"

namespace LinkCheck {

// Picks the stage by status: 2xx gives "Finished...", any other nonzero status gives that status's
// text, and 0 gives the text for the completion result code. The outcome is always the status
// text, even for 0. For 404, stage and outcome are both the 404 text.
LinkCheckTexts completionTexts(int responseCode, quint32 result)
{
    LinkCheckTexts t;
    // Once an answer has arrived the check ends by its own abort after the head, so the stop
    // code only speaks for checks that got no answer.
    if (responseCode >= 200 && responseCode <= 299)
        t.stage = QStringLiteral("Finished...");
    else if (responseCode > 0)
        t.stage = ResponseCodeText(responseCode);
    else
        t.stage = BindResultText(result);
    t.outcome = ResponseCodeText(responseCode);
    return t;
}

DownloadRequest request(const QString& url, int timeOutMs)
{
    DownloadRequest r;
    r.url = url;
    r.timeOutMs = timeOutMs;
    r.userAgent = UserAgent;
    r.headerLines = {QStringLiteral("Content-Type: application/x-www-form-urlencoded")};
    // Only the status line and headers are asked for, so no body is downloaded.
    r.headOnly = true;
    return r;
}

} // namespace LinkCheck

LinkChecker::LinkChecker(Downloader* downloader, QObject* parent)
    : QObject(parent), m_downloader(downloader)
{
    // Each progress report replaces the stage text with the text for its status code.
    connect(downloader, &Downloader::progress, this,
            [this](quint64, quint32 status) { setStage(BindStatusText(status)); });
    connect(downloader, &Downloader::finished, this, &LinkChecker::finished);
}

void LinkChecker::check(const QString& url)
{
    // The QPointer becomes null once the downloader is destroyed; a check then does nothing.
    if (m_downloader)
        m_downloader->download(LinkCheck::request(url, m_timeOut));
}

void LinkChecker::finished(const DownloadResult& result)
{
    const LinkCheckTexts t = LinkCheck::completionTexts(result.responseCode, result.code);
    setStage(t.stage);
    setOutcome(t.outcome);
    // With several checks in flight, each completion overwrites both labels, and idle is sent only
    // when the downloader reports nothing left running.
    if (running() == 0)
        emit idle();
}

void LinkChecker::reset()
{
    setStage(LinkCheck::ResetStage);
    setOutcome(LinkCheck::ResetOutcome);
}

int LinkChecker::running() const
{
    // Reports 0 once the downloader is gone.
    return m_downloader ? m_downloader->runningCount() : 0;
}

void LinkChecker::setStage(const QString& text)
{
    m_stage = text;
    // Emitted even when the text is unchanged.
    emit stageChanged(text);
}

void LinkChecker::setOutcome(const QString& text)
{
    m_outcome = text;
    emit outcomeChanged(text);
}
