// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One file the browser saves.
struct Download
{
    enum State { InProgress, Completed, Cancelled, Failed };
    int id = 0; // given by the list
    QString url;
    QString finalPath; // where the whole file ends up
    QString tempPath;  // what is written until then
    qint64 received = 0;
    qint64 total = -1; // -1 unknown
    double speed = 0;  // bytes per second
    State state = InProgress;
    QString error; // why it failed

    QString fileName() const;
};

// Files of a download on disk: written under a temporary name beside the final one, renamed
// when whole, removed when not.
namespace DownloadFiles {

// The final path followed by ".part"; a free name is found when that one is taken.
QString temporaryPath(const QString& finalPath);
// A file name as the web engine gives it: the raw bytes of a Content-Disposition name arrive
// one byte per character, so such a name is read again as UTF-8, else as GB18030 (GBK); a
// name that is neither stays as it is.
QString decodedFileName(const QString& name);
// Bytes free for an unprivileged user in the folder's file system, -1 when it cannot be told.
qint64 freeBytes(const QString& folder);
// Why the folder cannot take a file of the given size (-1: unknown): it cannot be written
// (a file is tried), or its file system says it has too little room. Empty when it can (or
// when the room cannot be told: then the writing shows).
QString folderProblem(const QString& folder, qint64 bytes);
// Renames the whole temporary file to the final name, replacing an older file of that name.
// On failure the temporary file is removed and error says why.
bool finish(const QString& tempPath, const QString& finalPath, QString* error);

QString sizeText(qint64 bytes);           // "-" when unknown
QString speedText(double bytesPerSecond); // empty for 0
QString stateText(const Download& download);

} // namespace DownloadFiles

// The downloads of the run, in the order they started; finished ones stay until cleared.
class DownloadList : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    int count() const { return int(m_rows.size()); }
    const Download& at(int row) const { return m_rows.at(row).download; }

    // Returns the new download's id.
    int add(const Download& download, qint64 nowMs);
    // The row of the download with the id; -1 when it was cleared.
    int rowOf(int id) const;
    // Received bytes at a moment (milliseconds of any steady clock); the speed follows.
    void setProgress(int id, qint64 received, qint64 total, qint64 nowMs);
    void setState(int id, Download::State state, const QString& error = {});
    // Drops every download that is no longer running.
    void clearFinished();

  signals:
    void added(int row);
    void changed(int row);
    void reset();

  private:
    struct Row
    {
        Download download;
        qint64 sampleMs = 0;
        qint64 sampleBytes = 0;
    };
    QList<Row> m_rows;
    int m_lastId = 0;
};
