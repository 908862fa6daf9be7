// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QLocale>
#include <QString>

// The upgrade's own texts: one table of 32 entries per language. Entries holding printf
// conventions ("%s", "%d", "%.1f") are formatted by the helpers below. Line breaks are "\n".
namespace UpgradeTexts {

enum class Language { English, Russian, German, Dutch, Italian, TraditionalChinese };

enum Entry {
    WizardCaption = 0,
    DownloadingFiles = 1,
    DownloadCompleted = 2,
    CurrentFile = 3,
    AllFiles = 4,
    DownloadingFrom = 5,
    FileSize = 6,
    TransferRate = 7,
    TimeLeft = 8,
    DownloadingNOfM = 9,
    CompletedNote = 10,
    EnterPassword = 11,
    UserName = 12,
    Password = 13,
    Yes = 14,
    No = 15,
    Ok = 16,
    Cancel = 17,
    Next = 18,
    Later = 19,
    Warning = 20,
    Error = 21,
    Preparing = 22,
    AskUpgrade = 23,
    NoNewerVersion = 24,
    NoInfoFile = 25,
    HostUnreachable = 26,
    AskAbort = 27,
    AskSkipFile = 28,
    PasswordPrompt = 29,
    CannotStore = 30,
    ConnectionLost = 31,
};
constexpr int EntryCount = 32;

// The table of a primary language identifier (9 English, 25 Russian, 7 German, 19 Dutch,
// 16 Italian, 4 Chinese); any other gives English.
Language languageForPrimaryId(int primaryLanguageId);
Language languageForLocale(const QLocale& locale);

// The entry as it stands in the table (languages without a translation of an entry fall
// back to English); empty for an index out of range.
QString text(Language language, int entry);

QString fileSize(Language language, qint64 bytes);                 // entry 6
QString transferRate(Language language, double kbPerSecond);       // entry 7
QString timeLeft(Language language, qint64 seconds);               // entry 8
QString downloadingNOfM(Language language, int n, int of);         // entry 9
QString completedNote(Language language, const QString& appTitle); // entry 10
// Entry 23; a non-empty message stands on lines of its own.
QString askUpgrade(Language language, const QString& appTitle, const QString& message);
QString askSkipFile(Language language, const QString& fileName);    // entry 28
QString lostFileCaption(Language language, int status);             // entry 21 + " #" + status
QString passwordPrompt(Language language, const QString& url);      // entry 29
QString noNewerVersion(Language language, const QString& appTitle); // entry 24

} // namespace UpgradeTexts
