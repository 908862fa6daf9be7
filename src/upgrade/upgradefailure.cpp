// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/upgradefailure.h"

// Only HostUnreachable adds detail to its text. NoInfoFile, Unverified and Busy have fixed texts,
// and every other kind breaks out to the general failure message after the switch.
QString UpgradeFailure::message() const
{
    switch (kind) {
    case Kind::HostUnreachable:
        return QStringLiteral("无法连接升级站点：") + detail;
    case Kind::NoInfoFile:
        return QStringLiteral("升级站点上没有升级信息文件");
    case Kind::Unverified:
        return QStringLiteral("升级数据校验失败，已取消升级");
    case Kind::Busy:
        return QStringLiteral("升级正在进行");
    case Kind::Failed:
    case Kind::Cancelled:
    case Kind::LostFile:
    case Kind::ConnectionLost:
    case Kind::CannotStore:
    case Kind::NoCredentials:
        break;
    }
    return QStringLiteral("软件升级失败!!");
}

QString packageManagerNotice(const QByteArray& version)
{
    // The version bytes are read as Latin-1 and put in place of %1.
    return QStringLiteral("新版本 %1 已发布，请用系统的软件包管理器升级")
        .arg(QString::fromLatin1(version));
}
