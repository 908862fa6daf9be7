// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "browser/downloadjournal.h"
#include "browser/downloadlist.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWidget;
class DownloadsWindow;

// Saves the files that pages hand over as downloads: asks where (the folder of the last
// download first, again when the folder cannot take the file), writes under a temporary name
// renamed when whole, and lists them in the downloads window. A failed or cancelled download
// leaves no file under its final name, and the temporary files of a run that was killed are
// removed at the next start.
class DownloadManager : public QObject
{
    Q_OBJECT
  public:
    // journalFolder: where this run lists its temporary files (default journalFolder()).
    explicit DownloadManager(QWidget* window, const QString& journalFolder = {});
    ~DownloadManager() override;

    // Takes the downloads of the profile (once per profile).
    void watch(QWebEngineProfile* profile);

    // Asks where to save; an empty answer cancels. Tests replace the file dialog.
    using Chooser = std::function<QString(const QString& suggestedPath)>;
    void setChooser(Chooser choose) { m_choose = std::move(choose); }
    // Tells the user something; an empty function restores the message box, which waits for
    // the user to read it.
    using MessageFunction = std::function<void(const QString& text)>;
    void setMessageFunction(MessageFunction show);

    DownloadList* list() const { return m_list; }
    DownloadsWindow* window();

    int runningCount() const;
    // Before the program quits: with downloads running, asks whether to go on downloading
    // (false: the program stays) or to cancel them and quit (they are cancelled, true).
    using QuitQuestion = std::function<bool(int running)>; // true: cancel and quit
    void setQuitQuestion(QuitQuestion ask) { m_askQuit = std::move(ask); }
    bool confirmQuit();
    // Where the lists of temporary files live (tests); removes those of runs that were killed.
    static QStringList removeLeftovers(const QString& journalFolder);
    static QString journalFolder();

    // The folder offered first; remembered between runs.
    static QString lastFolder();

  public slots:
    void cancel(int row);
    void open(int row);
    void openFolder(int row);

  private:
    void take(QWebEngineDownloadRequest* request);
    void finished(int id, QWebEngineDownloadRequest* request);
    void discard(const Download& download);

    QWidget* m_window;
    DownloadList* m_list;
    QPointer<DownloadsWindow> m_downloadsWindow;
    QSet<QWebEngineProfile*> m_profiles;
    QHash<int, QPointer<QWebEngineDownloadRequest>> m_requests;
    QHash<int, QString> m_refused; // downloads stopped for want of room, and why
    QElapsedTimer m_clock;
    Chooser m_choose;
    MessageFunction m_message;
    QuitQuestion m_askQuit;
    DownloadJournal m_journal;
};
