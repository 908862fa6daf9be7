// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>
#include <QStringList>

// The temporary files of the downloads this process is writing, kept in a small file of its
// own, locked for as long as the process lives. A process that was killed leaves its list
// behind, unlocked: the next start removes the files it names.
class DownloadJournal
{
  public:
    // The list lives in folder (created when missing).
    explicit DownloadJournal(const QString& folder);
    ~DownloadJournal();
    DownloadJournal(const DownloadJournal&) = delete;
    DownloadJournal& operator=(const DownloadJournal&) = delete;

    void add(const QString& tempPath);
    void remove(const QString& tempPath);

    // Removes the files named by the lists of processes that are gone, and those lists;
    // returns the files removed. The web engine's own suffix ".download" is removed too.
    static QStringList sweep(const QString& folder);

  private:
    void write();

    QString m_path;
    int m_fd = -1;
    QStringList m_paths;
};
