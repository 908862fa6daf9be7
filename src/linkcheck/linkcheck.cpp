#include "linkcheck/linkcheck.h"

#include "net/downloader.h"

namespace LinkCheck {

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

void applySettings(Downloader& d)
{
    d.setTimeOut(TimeOut);
    d.setCodepage(CodePageOption::Ansi);
    d.setMethod(BindVerb::Get);
    d.setOptions({BindInfoOption::Asynchronous, BindInfoOption::AsyncStorage,
                  BindInfoOption::GetNewestVersion, BindInfoOption::NoWriteCache,
                  BindInfoOption::PullData});
    d.setUrlEncode({});
    d.setSecurity({});
    d.setRange({});
    d.setAdditionalHeader({QStringLiteral("Content-Type: application/x-www-form-urlencoded")});
    d.setUserAgent(UserAgent);
}

} // namespace LinkCheck

LinkChecker::LinkChecker(Downloader* downloader, QObject* parent)
    : QObject(parent), m_downloader(downloader)
{
    // The handlers go through a guard: the downloader may outlive this object.
    QPointer<LinkChecker> self(this);
    downloader->OnProgress = [self](DownloadCallbacks*, quint64, quint64, quint32 status, const QString&,
                                    const QString&, const QString&, const QString&) {
        if (self)
            self->setStage(BindStatusText(status));
    };
    downloader->OnResponse = [](DownloadCallbacks*, quint32, const QString&, const QString&,
                                const QString&) -> quint32 { return DownloadCode::Abort; };
    downloader->OnComplete = [self](DownloadCallbacks* sender, QBuffer*, quint32 result) {
        if (!self)
            return;
        const LinkCheckTexts t = LinkCheck::completionTexts(sender->responseCode(), result);
        self->setStage(t.stage);
        self->setOutcome(t.outcome);
    };
    connect(downloader, &Downloader::requestStopped, this, [this](DownloadCallbacks*) {
        if (running() == 0)
            emit idle();
    });
}

void LinkChecker::check(const QString& url)
{
    if (m_downloader)
        m_downloader->Download(url);
}

void LinkChecker::reset()
{
    setStage(LinkCheck::ResetStage);
    setOutcome(LinkCheck::ResetOutcome);
}

int LinkChecker::running() const
{
    return m_downloader ? m_downloader->runningCount() : 0;
}

void LinkChecker::setStage(const QString& text)
{
    m_stage = text;
    emit stageChanged(text);
}

void LinkChecker::setOutcome(const QString& text)
{
    m_outcome = text;
    emit outcomeChanged(text);
}
