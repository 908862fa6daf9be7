#include "linkcheck/linkcheck.h"

#include "spider/iedownload.h"

namespace LinkCheck {

LinkCheckTexts completionTexts(int responseCode, quint32 result)
{
    LinkCheckTexts t;
    if (responseCode == 200)
        t.label6 = QStringLiteral("Finished...");
    else if (responseCode > 400)
        t.label6 = ResponseCodeText(responseCode);
    else
        t.label6 = BindResultText(result);
    t.label7 = ResponseCodeText(responseCode);
    return t;
}

void applySettings(TIEDownload& d)
{
    d.setTimeOut(TimeOut);
    d.setCodepage(TCodePageOption::Ansi);
    d.setMethod(TBindVerbOption::Get);
    d.setOptions({TBindInfoOption::Asynchronous, TBindInfoOption::AsyncStorage,
                  TBindInfoOption::GetNewestVersion, TBindInfoOption::NoWriteCache,
                  TBindInfoOption::PullData});
    d.setUrlEncode({});
    d.setSecurity({});
    d.setRange({});
    d.setAdditionalHeader({QStringLiteral("Content-Type: application/x-www-form-urlencoded")});
    d.setUserAgent(UserAgent);
}

} // namespace LinkCheck

LinkChecker::LinkChecker(TIEDownload* downloader, QObject* parent)
    : QObject(parent), m_downloader(downloader)
{
    // The handlers go through a guard: the downloader may outlive this object.
    QPointer<LinkChecker> self(this);
    downloader->OnProgress = [self](TBSCB*, quint64, quint64, quint32 status, const QString&,
                                    const QString&, const QString&, const QString&) {
        if (self)
            self->setLabel6(BindStatusText(status));
    };
    downloader->OnResponse = [](TBSCB*, quint32, const QString&, const QString&,
                                const QString&) -> quint32 { return IECode::Abort; };
    downloader->OnComplete = [self](TBSCB* sender, QBuffer*, quint32 result) {
        if (!self)
            return;
        const LinkCheckTexts t = LinkCheck::completionTexts(sender->responseCode(), result);
        self->setLabel6(t.label6);
        self->setLabel7(t.label7);
    };
    connect(downloader, &TIEDownload::requestStopped, this, [this](TBSCB*) {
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
    setLabel6(LinkCheck::ResetLabel6);
    setLabel7(LinkCheck::ResetLabel7);
}

int LinkChecker::running() const
{
    return m_downloader ? m_downloader->runningCount() : 0;
}

void LinkChecker::setLabel6(const QString& text)
{
    m_label6 = text;
    emit label6Changed(text);
}

void LinkChecker::setLabel7(const QString& text)
{
    m_label7 = text;
    emit label7Changed(text);
}
