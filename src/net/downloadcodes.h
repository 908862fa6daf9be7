// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>
#include <QtGlobal>

// Binding result codes (unsigned, as the code tables print them).
namespace DownloadCode {
constexpr quint32 Ok = 0;
constexpr quint32 Abort = 0x80004004;
constexpr quint32 StorageAccess = 0x80030005;
constexpr quint32 InvalidUrlSyntax = 0x800401E4;
constexpr quint32 OutOfMemory = 0x8007000E;
constexpr quint32 InvalidArgument = 0x80070057;
constexpr quint32 UrlNotParsed = 0x800C0002;
constexpr quint32 CannotConnect = 0x800C0004;
constexpr quint32 HostNotFound = 0x800C0005;
constexpr quint32 ObjectNotFound = 0x800C0006;
constexpr quint32 DataNotAvailable = 0x800C0007;
constexpr quint32 DownloadFailure = 0x800C0008;
constexpr quint32 AuthenticationRequired = 0x800C0009;
constexpr quint32 TimedOut = 0x800C000B;
constexpr quint32 InvalidRequest = 0x800C000C;
constexpr quint32 UnknownProtocol = 0x800C000D;
constexpr quint32 SecurityProblem = 0x800C000E;
constexpr quint32 CannotLoad = 0x800C000F;
constexpr quint32 RedirectFailed = 0x800C0014;

inline bool failed(quint32 code)
{
    return (code & 0x80000000u) != 0;
}
} // namespace DownloadCode

// Binding status codes of a request's progress.
namespace BindStatus {
constexpr quint32 FindingResource = 1;
constexpr quint32 Connecting = 2;
constexpr quint32 Redirecting = 3;
constexpr quint32 BeginDownloadData = 4;
constexpr quint32 DownloadingData = 5;
constexpr quint32 EndDownloadData = 6;
constexpr quint32 SendingRequest = 11;
constexpr quint32 MimeTypeAvailable = 13;
} // namespace BindStatus

// Texts of the codes above and of HTTP statuses.
QString BindStatusText(quint32 code);
QString ResponseCodeText(int code);
QString BindResultText(quint32 code);
