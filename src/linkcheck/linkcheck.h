#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DownloadCallbacks;
class Downloader;

// The two outcome lines of the link check page: the stage (情况) and the outcome (结果).
struct LinkCheckTexts
{
    QString stage;
    QString outcome;
    bool operator==(const LinkCheckTexts&) const = default;
};

namespace LinkCheck {

inline const QString InitialStage = QStringLiteral("Wait..");
inline const QString InitialOutcome = QStringLiteral("Wait ..");
// After another result row is selected.
inline const QString ResetStage = QStringLiteral("...");
inline const QString ResetOutcome = QStringLiteral(" ...");
inline const QString UserAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 5.0; Win32)");
constexpr int TimeOut = 60000;

// Texts shown when a request completes, from the HTTP status recorded on the request (0 when
// no response arrived) and the result code it completed with.
LinkCheckTexts completionTexts(int responseCode, quint32 result);

// The downloader settings the link check runs with.
void applySettings(Downloader& downloader);

} // namespace LinkCheck

// Drives link checks through a downloader: the downloader's progress, response and completion
// handlers are bound to this object, which keeps the two texts and announces their changes.
// Every check asks only for the status line and headers: the response handler stops each
// request there, so no body is read.
class LinkChecker : public QObject
{
    Q_OBJECT
  public:
    // Binds the handlers of the downloader (which keeps its other settings).
    explicit LinkChecker(Downloader* downloader, QObject* parent = nullptr);

    // Starts a check of the address exactly as given (no trimming, no test for emptiness).
    void check(const QString& url);
    // What selecting another row does to the labels.
    void reset();

    const QString& stage() const { return m_stage; }
    const QString& outcome() const { return m_outcome; }
    // Checks whose request has not stopped yet.
    int running() const;

  signals:
    void stageChanged(const QString& text);
    void outcomeChanged(const QString& text);
    // The last running check's request has stopped; the labels hold the outcome.
    void idle();

  private:
    void setStage(const QString& text);
    void setOutcome(const QString& text);

    QPointer<Downloader> m_downloader;
    QString m_stage = LinkCheck::InitialStage;
    QString m_outcome = LinkCheck::InitialOutcome;
};
