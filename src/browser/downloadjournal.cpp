// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/downloadjournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Each list is named "downloads-<pid>.lst". sweep finds the lists with this prefix and suffix.
constexpr char prefix[] = "downloads-";
constexpr char suffix[] = ".lst";

} // namespace

// The list is truncated on open and then locked without waiting. If the open or the lock fails,
// m_fd stays -1 and every later write does nothing.
DownloadJournal::DownloadJournal(const QString& folder)
{
    QDir().mkpath(folder);
    m_path = QDir(folder).filePath(QLatin1String(prefix) +
                                   QString::number(QCoreApplication::applicationPid()) +
                                   QLatin1String(suffix));
    m_fd = ::open(QFile::encodeName(m_path).constData(),
                  O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// The list file is deleted only when it names no paths. One that still names files stays on disk
// for a later sweep, and closing the descriptor releases the lock.
DownloadJournal::~DownloadJournal()
{
    if (m_fd < 0)
        return;
    if (m_paths.isEmpty())
        QFile::remove(m_path);
    ::close(m_fd);
}

void DownloadJournal::add(const QString& tempPath)
{
    m_paths << tempPath;
    write();
}

void DownloadJournal::remove(const QString& tempPath)
{
    m_paths.removeAll(tempPath);
    write();
}

// The whole list is rewritten on each add and remove, one encoded path per line.
void DownloadJournal::write()
{
    if (m_fd < 0)
        return;
    QByteArray text;
    for (const QString& path : std::as_const(m_paths))
        text += QFile::encodeName(path) + '\n';
    // Truncating first means a shorter list leaves none of the old lines behind.
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, text.constData(), size_t(text.size()), 0) < 0)
        return; // the list only helps the next start; the download goes on regardless
}

QStringList DownloadJournal::sweep(const QString& folder)
{
    QStringList removed;
    const QDir dir(folder);
    const QStringList lists = dir.entryList(
        {QLatin1String(prefix) + QLatin1Char('*') + QLatin1String(suffix)}, QDir::Files);
    for (const QString& name : lists) {
        const QString path = dir.filePath(name);
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // flock locks conflict between separate opens, so a list held by any live journal is
        // skipped, even one held by this same process.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // its process is still at work
            continue;
        }
        QFile list;
        if (list.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            for (const QByteArray& line : list.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                const QString temp = QFile::decodeName(line);
                // Both the listed path and that path with ".download" appended are tried. Only the
                // files actually deleted are reported.
                for (const QString& file : {temp, temp + QStringLiteral(".download")}) {
                    if (QFile::remove(file))
                        removed << file;
                }
            }
        }
        // The list goes even when it could not be read, so it is not swept again.
        QFile::remove(path);
        ::close(fd);
    }
    return removed;
}
