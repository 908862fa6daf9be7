// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Downloader;
struct DownloadRequest;
struct DownloadResult;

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

// The request of one check: only the status line and headers are asked for.
DownloadRequest request(const QString& url, int timeOutMs = TimeOut);

} // namespace LinkCheck

// Drives link checks through a downloader: it follows the downloader's progress and results,
// keeps the two texts and announces their changes. Every check asks only for the status line
// and headers, so no body is read.
class LinkChecker : public QObject
{
    Q_OBJECT
  public:
    explicit LinkChecker(Downloader* downloader, QObject* parent = nullptr);
    // Silence after which a check gives up (default LinkCheck::TimeOut); 0 waits for ever.
    void setTimeOut(int ms) { m_timeOut = ms; }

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
    void finished(const DownloadResult& result);
    void setStage(const QString& text);
    void setOutcome(const QString& text);

    QPointer<Downloader> m_downloader;
    int m_timeOut = LinkCheck::TimeOut;
    QString m_stage = LinkCheck::InitialStage;
    QString m_outcome = LinkCheck::InitialOutcome;
};
