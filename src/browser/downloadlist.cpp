// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/downloadlist.h"

#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/statvfs.h>

QString Download::fileName() const
{
    return QFileInfo(finalPath).fileName();
}

namespace DownloadFiles {

// For "a.zip" this tries "a.zip.part", then "a.zip.1.part", "a.zip.2.part" and so on, until a name
// is free.
QString temporaryPath(const QString& finalPath)
{
    QString path = finalPath + QStringLiteral(".part");
    for (int i = 1; QFileInfo::exists(path); ++i)
        path = finalPath + QStringLiteral(".%1.part").arg(i);
    return path;
}

// A name made only of characters up to 0xFF, with at least one at 0x80 or above, is treated as raw
// bytes read as Latin-1. For example, "Ã©" becomes the bytes C3 A9, which form valid UTF-8 and
// give "é". Otherwise the Chinese codec is tried, and the name is kept as it is if that yields a
// replacement character.
QString decodedFileName(const QString& name)
{
    bool high = false;
    for (const QChar c : name) {
        if (c.unicode() > 0xFF)
            return name; // real text already
        high = high || c.unicode() >= 0x80;
    }
    if (!high)
        return name;
    const QByteArray bytes = name.toLatin1();
    if (TextCodec::isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    const QString chinese = TextCodec::decode(bytes, TextCodec::Chinese);
    return chinese.contains(QChar::ReplacementCharacter) ? name : chinese;
}

// Counts the blocks available to unprivileged users times the fragment size. Returns -1 when
// statvfs fails.
qint64 freeBytes(const QString& folder)
{
    struct statvfs fs = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

// Returns an empty string when the folder is usable. A bytes value of zero or less skips the space
// check, and so does a free space that cannot be read (-1).
QString folderProblem(const QString& folder, qint64 bytes)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return QStringLiteral("文件夹 %1 不存在。").arg(QDir::toNativeSeparators(folder));
    // Only a real try tells (rights, a read-only mount, a folder the system keeps).
    QFile probe(QDir(folder).filePath(QStringLiteral(".vantorin-probe-%1").arg(qint64(&probe))));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("无法写入文件夹 %1：%2")
            .arg(QDir::toNativeSeparators(folder), probe.errorString());
    probe.close();
    probe.remove();
    const qint64 room = bytes > 0 ? freeBytes(folder) : -1;
    if (room >= 0 && room < bytes)
        return QStringLiteral("磁盘空间不足：需要 %1，文件夹 %2 只剩 %3。")
            .arg(sizeText(bytes), QDir::toNativeSeparators(folder), sizeText(room));
    return {};
}

// Every failure also deletes the temporary file, so a failed finish leaves nothing behind. An
// existing file at finalPath is removed before the rename.
bool finish(const QString& tempPath, const QString& finalPath, QString* error)
{
    auto fail = [&](const QString& why) {
        QFile::remove(tempPath);
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(tempPath).isFile())
        return fail(QStringLiteral("临时文件不见了"));
    if (QFileInfo::exists(finalPath) && !QFile::remove(finalPath))
        return fail(
            QStringLiteral("无法替换已有的文件 %1").arg(QDir::toNativeSeparators(finalPath)));
    QFile temp(tempPath);
    if (!temp.rename(finalPath))
        return fail(temp.errorString());
    return true;
}

// For example, 1536 gives "1.5 KB" and 20480 gives "20 KB": one decimal below 10, none above.
// Units stop at TB, so a larger size still shows in TB.
QString sizeText(qint64 bytes)
{
    if (bytes < 0)
        return QStringLiteral("-");
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2")
        .arg(value, 0, 'f', value < 10 ? 1 : 0)
        .arg(QLatin1String(units[unit]));
}

QString speedText(double bytesPerSecond)
{
    if (bytesPerSecond <= 0)
        return {};
    return sizeText(qint64(bytesPerSecond)) + QStringLiteral("/秒");
}

QString stateText(const Download& download)
{
    switch (download.state) {
    case Download::InProgress:
        // Integer percent: 512 received of 2048 gives 25. A total of zero or less shows no
        // percent.
        if (download.total > 0)
            return QStringLiteral("正在下载 %1%").arg(download.received * 100 / download.total);
        return QStringLiteral("正在下载");
    case Download::Completed:
        return QStringLiteral("已完成");
    case Download::Cancelled:
        return QStringLiteral("已取消");
    case Download::Failed:
        return download.error.isEmpty() ? QStringLiteral("失败")
                                        : QStringLiteral("失败：%1").arg(download.error);
    }
    return {};
}

} // namespace DownloadFiles

// The row records its start time and starting byte count as the first speed sample. Ids start at
// 1, rise with each add and are never reused; the signal carries the row index, not the id.
int DownloadList::add(const Download& download, qint64 nowMs)
{
    m_rows.append(Row{download, nowMs, download.received});
    m_rows.last().download.id = ++m_lastId;
    emit added(count() - 1);
    return m_lastId;
}

// A linear search by id; -1 means the id is not in the list, for example after clearFinished
// removed it.
int DownloadList::rowOf(int id) const
{
    for (int row = 0; row < count(); ++row)
        if (m_rows.at(row).download.id == id)
            return row;
    return -1;
}

void DownloadList::setProgress(int id, qint64 received, qint64 total, qint64 nowMs)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    Row& r = m_rows[row];
    r.download.received = received;
    r.download.total = total;
    // Measured over half a second or more, so the figure does not jump with every packet.
    const qint64 elapsed = nowMs - r.sampleMs;
    // For example, a sample at 1000 ms with 0 bytes and a call at 1600 ms with 300000 bytes give
    // 300000 * 1000 / 600 = 500000 bytes per second. A call less than 500 ms after the sample
    // keeps the old speed.
    if (elapsed >= 500) {
        r.download.speed = double(received - r.sampleBytes) * 1000.0 / double(elapsed);
        r.sampleMs = nowMs;
        r.sampleBytes = received;
    }
    emit changed(row);
}

void DownloadList::setState(int id, Download::State state, const QString& error)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    Download& d = m_rows[row].download;
    d.state = state;
    d.error = error;
    // Any state other than InProgress zeroes the speed, so speedText shows nothing for that row.
    if (state != Download::InProgress)
        d.speed = 0;
    emit changed(row);
}

void DownloadList::clearFinished()
{
    // Every row that is not InProgress goes, and the remaining rows shift. Views are told with
    // reset because no single row index stays valid.
    m_rows.removeIf([](const Row& r) { return r.download.state != Download::InProgress; });
    emit reset();
}
