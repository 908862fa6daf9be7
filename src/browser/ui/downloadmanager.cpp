// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/downloadmanager.h"

#include "browser/ui/downloadswindow.h"
#include "platform/appdir.h"
#include "platform/registry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace {

// The registry key and value name hold the last folder chosen for a download; lastFolder reads
// them and take writes them.
constexpr char folderKey[] = "Software\\Vantorin\\Downloads";
constexpr char folderName[] = "Folder";

// The engine's reasons in the user's words, where they say something the user can act on.
QString interruptText(QWebEngineDownloadRequest* request)
{
    // Reasons not listed here fall back to the engine's own interruptReasonString.
    switch (request->interruptReason()) {
    case QWebEngineDownloadRequest::FileNoSpace:
        return QStringLiteral("磁盘空间不足");
    case QWebEngineDownloadRequest::FileAccessDenied:
        return QStringLiteral("没有写入权限");
    case QWebEngineDownloadRequest::FileNameTooLong:
        return QStringLiteral("文件名太长");
    case QWebEngineDownloadRequest::FileTooLarge:
        return QStringLiteral("文件太大");
    case QWebEngineDownloadRequest::NetworkFailed:
    case QWebEngineDownloadRequest::NetworkDisconnected:
        return QStringLiteral("网络连接中断");
    case QWebEngineDownloadRequest::NetworkTimeout:
        return QStringLiteral("网络超时");
    case QWebEngineDownloadRequest::ServerFailed:
    case QWebEngineDownloadRequest::ServerBadContent:
        return QStringLiteral("服务器出错");
    default:
        return request->interruptReasonString();
    }
}

} // namespace

// An empty journalFolder selects the default folder for both the journal and the removeLeftovers
// sweep below, so both use the same folder.
DownloadManager::DownloadManager(QWidget* window, const QString& journalFolder)
    : QObject(window), m_window(window), m_list(new DownloadList(this)),
      m_journal(journalFolder.isEmpty() ? DownloadManager::journalFolder() : journalFolder)
{
    setObjectName(QStringLiteral("downloadManager"));
    // Elapsed milliseconds on m_clock stamp every add to m_list and every progress step.
    m_clock.start();
    // The default chooser is the save dialog; an empty answer, as on Cancel, makes take cancel the
    // request.
    m_choose = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(m_window, QStringLiteral("保存文件"), suggested);
    };
    // An empty function installs the default message box; see setMessageFunction.
    setMessageFunction({});
    removeLeftovers(journalFolder.isEmpty() ? DownloadManager::journalFolder() : journalFolder);
    // Returns true only for the cancel-and-quit button. Escape or closing the box picks the
    // reject-role button, so those answer false.
    m_askQuit = [this](int running) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Vantorin"),
                        QStringLiteral("还有 %1 个文件正在下载。退出会取消这些下载。").arg(running),
                        QMessageBox::NoButton, m_window);
        box.setObjectName(QStringLiteral("quitWhileDownloading"));
        QPushButton* goOn = box.addButton(QStringLiteral("继续下载"), QMessageBox::RejectRole);
        goOn->setObjectName(QStringLiteral("keepDownloading"));
        QPushButton* quit =
            box.addButton(QStringLiteral("取消下载并退出"), QMessageBox::AcceptRole);
        quit->setObjectName(QStringLiteral("cancelAndQuit"));
        // Enter presses "keep downloading", so no download is cancelled by accident.
        box.setDefaultButton(goOn);
        box.exec();
        return box.clickedButton() == quit;
    };
}

void DownloadManager::setMessageFunction(MessageFunction show)
{
    // A non-empty function replaces the messages, for example in tests; an empty one brings back
    // the default box.
    if (show) {
        m_message = std::move(show);
        return;
    }
    // The user reads the reason before anything else opens: a refused folder is followed by the
    // file dialog again, which would otherwise cover the notice.
    m_message = [this](const QString& text) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("下载"), text, QMessageBox::Ok,
                        m_window);
        box.setObjectName(QStringLiteral("notice"));
        box.exec();
    };
}

QString DownloadManager::journalFolder()
{
    return AppDir::userDataDir() + QStringLiteral("downloads");
}

QStringList DownloadManager::removeLeftovers(const QString& journalFolder)
{
    return DownloadJournal::sweep(journalFolder);
}

int DownloadManager::runningCount() const
{
    // Each InProgress row adds 1, since the bool converts to 0 or 1. Example: two rows running and
    // one completed gives 2.
    int running = 0;
    for (int row = 0; row < m_list->count(); ++row)
        running += m_list->at(row).state == Download::InProgress;
    return running;
}

bool DownloadManager::confirmQuit()
{
    const int running = runningCount();
    if (running == 0)
        return true;
    if (!m_askQuit(running))
        return false;
    // Cancelled here, and their files removed now: the engine goes away with the program.
    for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it) {
        const int row = m_list->rowOf(it.key());
        if (row < 0 || m_list->at(row).state != Download::InProgress)
            continue;
        if (it.value())
            it.value()->cancel();
        discard(m_list->at(row));
        m_list->setState(it.key(), Download::Cancelled);
    }
    return true;
}

DownloadManager::~DownloadManager() = default;

QString DownloadManager::lastFolder()
{
    // The saved folder is used if it is still a directory; otherwise the home folder's
    // "Downloads", and failing that the home folder itself.
    const QString folder = QFile::decodeName(Registry::readString(folderKey, folderName));
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString downloads = QDir::home().filePath(QStringLiteral("Downloads"));
    return QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

void DownloadManager::watch(QWebEngineProfile* profile)
{
    // A null or already watched profile is ignored, so each profile is connected once and each
    // request arrives once.
    if (!profile || m_profiles.contains(profile))
        return;
    m_profiles.insert(profile);
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::take);
    // The profile is forgotten on destruction, so a later profile at the same address can be
    // watched again.
    connect(profile, &QObject::destroyed, this, [this, profile] { m_profiles.remove(profile); });
}

DownloadsWindow* DownloadManager::window()
{
    // The window is made on first use as a child of the main window; later calls reuse it.
    if (!m_downloadsWindow)
        m_downloadsWindow = new DownloadsWindow(this, m_window);
    return m_downloadsWindow;
}

void DownloadManager::take(QWebEngineDownloadRequest* request)
{
    // Saved pages are the save command's own business.
    if (request->isSavePageDownload() ||
        request->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    // The engine's suggested name is preferred; the download file name is used only when the
    // suggestion is empty.
    const QString name = DownloadFiles::decodedFileName(request->suggestedFileName().isEmpty()
                                                            ? request->downloadFileName()
                                                            : request->suggestedFileName());
    QString suggested = QDir(lastFolder()).filePath(name);
    QString path;
    QString folder;
    // A folder that cannot take the file says why, and the user chooses again.
    for (;;) {
        path = m_choose(suggested);
        if (path.isEmpty()) {
            request->cancel();
            return;
        }
        folder = QFileInfo(path).absolutePath();
        const QString problem = DownloadFiles::folderProblem(folder, request->totalBytes());
        if (problem.isEmpty())
            break;
        m_message(problem);
        suggested = path;
    }
    const QFileInfo target(path);
    // The folder is remembered only after it has passed the check.
    Registry::writeString(folderKey, folderName, QFile::encodeName(folder));

    Download download;
    download.url = request->url().toString();
    download.finalPath = target.absoluteFilePath();
    // The engine writes to the temporary path; DownloadFiles::finish turns it into finalPath when
    // the download completes.
    download.tempPath = DownloadFiles::temporaryPath(download.finalPath);
    download.total = request->totalBytes();
    // The list's id also keys m_requests and m_refused.
    const int id = m_list->add(download, m_clock.elapsed());
    m_requests.insert(id, request);
    // The journal holds the temporary path until finished removes it.
    m_journal.add(download.tempPath);

    request->setDownloadDirectory(folder);
    request->setDownloadFileName(QFileInfo(download.tempPath).fileName());
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, [this, id, request] {
        m_list->setProgress(id, request->receivedBytes(), request->totalBytes(), m_clock.elapsed());
    });
    // The size is often known only once the answer arrives.
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this,
            [this, id, request, folder, known = request->totalBytes() > 0] {
                m_list->setProgress(id, request->receivedBytes(), request->totalBytes(),
                                    m_clock.elapsed());
                if (known || request->totalBytes() <= 0)
                    return;
                const QString problem = DownloadFiles::folderProblem(folder, request->totalBytes());
                if (problem.isEmpty())
                    return;
                m_refused.insert(id, problem);
                request->cancel();
                m_message(problem);
            });
    // isFinishedChanged also fires for false values; only a finished request reaches finished().
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, id, request] {
        if (request->isFinished())
            finished(id, request);
    });
    // The request is accepted after every connection is made, so none of its signals is missed.
    request->accept();
    window()->show();
    window()->raise();
}

void DownloadManager::finished(int id, QWebEngineDownloadRequest* request)
{
    const int row = m_list->rowOf(id);
    // A row no longer in the list leaves everything untouched.
    if (row < 0)
        return;
    const Download download = m_list->at(row);
    switch (request->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted: {
        // Total is set to received, so the row shows the download as complete.
        m_list->setProgress(id, request->receivedBytes(), request->receivedBytes(),
                            m_clock.elapsed());
        QString error;
        // A failed finish keeps its error text as the row's Failed reason.
        if (DownloadFiles::finish(download.tempPath, download.finalPath, &error))
            m_list->setState(id, Download::Completed);
        else
            m_list->setState(id, Download::Failed, error);
        break;
    }
    case QWebEngineDownloadRequest::DownloadCancelled:
        discard(download);
        // A cancel that take's size check caused shows as Failed with its reason, not as
        // Cancelled.
        if (m_refused.contains(id))
            m_list->setState(id, Download::Failed, m_refused.value(id));
        else
            m_list->setState(id, Download::Cancelled);
        break;
    default:
        discard(download);
        m_list->setState(id, Download::Failed, interruptText(request));
        break;
    }
    // Every outcome clears the id from both maps and the temporary path from the journal.
    m_requests.remove(id);
    m_refused.remove(id);
    m_journal.remove(download.tempPath);
}

void DownloadManager::discard(const Download& download)
{
    // The engine writes to the name it was given followed by its own suffix, and removes that
    // itself; whichever of us comes first, nothing is left.
    QFile::remove(download.tempPath);
    // Both the given name and the engine's ".download" form are removed.
    QFile::remove(download.tempPath + QStringLiteral(".download"));
}

void DownloadManager::cancel(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    // A finished row's id is gone from m_requests, so value returns null and nothing is cancelled.
    if (QWebEngineDownloadRequest* request = m_requests.value(m_list->at(row).id))
        request->cancel();
}

void DownloadManager::open(int row)
{
    // Only completed rows open; any other state is ignored.
    if (row < 0 || row >= m_list->count() || m_list->at(row).state != Download::Completed)
        return;
    const QString path = m_list->at(row).finalPath;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        m_message(QStringLiteral("系统中没有可以打开此文件的程序：%1").arg(path));
}

void DownloadManager::openFolder(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    // The folder is taken from finalPath, so this works for rows in any state.
    const QString folder = QFileInfo(m_list->at(row).finalPath).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        m_message(QStringLiteral("系统中没有可以打开文件夹的文件管理器：%1").arg(folder));
}
