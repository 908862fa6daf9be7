#pragma once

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
// download first), writes under a temporary name renamed when whole, and lists them in the
// downloads window. A failed or cancelled download leaves no file under its final name.
class DownloadManager : public QObject
{
    Q_OBJECT
  public:
    explicit DownloadManager(QWidget* window);
    ~DownloadManager() override;

    // Takes the downloads of the profile (once per profile).
    void watch(QWebEngineProfile* profile);

    // Asks where to save; an empty answer cancels. Tests replace the file dialog.
    using Chooser = std::function<QString(const QString& suggestedPath)>;
    void setChooser(Chooser choose) { m_choose = std::move(choose); }
    using MessageFunction = std::function<void(const QString& text)>;
    void setMessageFunction(MessageFunction show) { m_message = std::move(show); }

    DownloadList* list() const { return m_list; }
    DownloadsWindow* window();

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
};
