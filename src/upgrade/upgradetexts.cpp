// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/upgradetexts.h"

#include <array>

namespace UpgradeTexts {

namespace {

using Table = std::array<const char*, EntryCount>;

// text() indexes these entries by entry number, so their order must follow the entry numbering.
// They are printf-style formats for QString::asprintf.
const Table english = {
    "Application update wizard",
    "Downloading files...",
    "Download completed!",
    "Current file",
    "All files",
    "Downloading file from",
    "File size: %.1f Kb",
    "Transfer rate: %.1f Kb/s",
    "Estimated time left: %d:%.2d:%.2d",
    "Downloading %d of %d",
    "The new version of %s has been downloaded.\n\nPress the OK button to install it and restart "
    "the program.",
    "Enter password",
    "User Name",
    "Password",
    "&Yes",
    "&No",
    "&OK",
    "&Cancel",
    "&Next >",
    "&Later",
    "Warning",
    "Error",
    "Preparing. . .",
    "A newer version of %s was released.\n%s\nDo you want to update your version with the latest "
    "one?",
    "No newer version of %s was found.",
    "The upgrade information file was not found on the server.",
    "The upgrade server cannot be reached.\n\nPlease check your connection to the Internet.",
    "The update is not completed.\nWould you like to abort upgrading?",
    "File %s not found or inaccessible.\n\nTry to skip this file and continue upgrade?",
    "The remote file %s is protected.\nPlease enter your user name and password.",
    "Can't store downloaded file to hard disk.\nContinue application upgrade?",
    "Connection with remote server lost.\n\nPlease restore connection and try to\nupgrade this "
    "software again later.",
};

// Same positions and the same format specifiers as the English table, since both tables are filled
// in by the same asprintf calls.
const Table chinese = {
    "軟體升級精靈",
    "檔案下載中...",
    "下載完成!",
    "目前的檔案",
    "全部的檔案",
    "檔案下載從",
    "檔案大小: %.1f Kb",
    "傳輸速率: %.1f Kb/s",
    "預估剩餘的時間: %d:%.2d:%.2d",
    "目前正在下載 %d of %d",
    "%s 的新版本已經下載完成,\n\n請按[確定]鍵安裝並重新啟動程式.",
    "請輸入密碼",
    "帳號",
    "密碼",
    "(&Y)好",
    "(&N)不要",
    "(&O)確定",
    "(&C)取消",
    "(&N)下一個 >",
    "(&L)稍等一下",
    "警告",
    "錯誤",
    "準備中. . .",
    "%s 已經有新的版本推出.\n%s\n您要升級到新的版本嗎 ?",
    "找不到 %s 的新版本.",
    "伺服器上找不到升級資訊檔案.",
    "無法連線到升級伺服器.\n\n請檢查您的網路連線.",
    "升級作業尚未完成.\n您確定要放棄作業嗎 ?",
    "檔案 %s 找不到或者發生錯誤.\n\n您要忽略這個檔案並且繼續升級作業嗎 ?",
    "遠端檔案 %s 受到保護.\n請輸入您的帳號及密碼.",
    "無法將下載的檔案儲存到您的硬碟中.\n您要繼續進行升級作業嗎 ?",
    "與遠端伺服器的連線中斷.\n\n請重新連線後再進行升級作業.",
};

// QString::asprintf reads both its format and its %s arguments as UTF-8, which is why every text
// and argument below goes through this helper.
QByteArray utf8(const QString& s)
{
    return s.toUtf8();
}

} // namespace

// Each listed id gives its language, and any other id gives English.
Language languageForPrimaryId(int primaryLanguageId)
{
    switch (primaryLanguageId) {
    case 25:
        return Language::Russian;
    case 7:
        return Language::German;
    case 19:
        return Language::Dutch;
    case 16:
        return Language::Italian;
    case 4:
        return Language::TraditionalChinese;
    default:
        return Language::English;
    }
}

Language languageForLocale(const QLocale& locale)
{
    // Chinese of any script or country gives Traditional Chinese; any language not listed gives
    // English.
    switch (locale.language()) {
    case QLocale::Russian:
        return Language::Russian;
    case QLocale::German:
        return Language::German;
    case QLocale::Dutch:
        return Language::Dutch;
    case QLocale::Italian:
        return Language::Italian;
    case QLocale::Chinese:
        return Language::TraditionalChinese;
    default:
        return Language::English;
    }
}

QString text(Language language, int entry)
{
    // An entry out of range gives an empty string rather than reading past the table.
    if (entry < 0 || entry >= EntryCount)
        return {};
    // Russian, German, Dutch and Italian have no translation yet and use English.
    const Table& table = language == Language::TraditionalChinese ? chinese : english;
    return QString::fromUtf8(table[entry]);
}

QString fileSize(Language language, qint64 bytes)
{
    // Divides by 1024.0, so 1536 bytes gives "File size: 1.5 Kb".
    return QString::asprintf(utf8(text(language, FileSize)).constData(), bytes / 1024.0);
}

QString transferRate(Language language, double kbPerSecond)
{
    return QString::asprintf(utf8(text(language, TransferRate)).constData(), kbPerSecond);
}

QString timeLeft(Language language, qint64 seconds)
{
    // Negative values are shown as zero. Hours do not wrap: 3725 seconds gives "1:02:05".
    if (seconds < 0)
        seconds = 0;
    return QString::asprintf(utf8(text(language, TimeLeft)).constData(), int(seconds / 3600),
                             int(seconds / 60 % 60), int(seconds % 60));
}

QString downloadingNOfM(Language language, int n, int of)
{
    return QString::asprintf(utf8(text(language, DownloadingNOfM)).constData(), n, of);
}

QString completedNote(Language language, const QString& appTitle)
{
    return QString::asprintf(utf8(text(language, CompletedNote)).constData(),
                             utf8(appTitle).constData());
}

QString askUpgrade(Language language, const QString& appTitle, const QString& message)
{
    // A non-empty message gets a line break on each side, so in the English text it stands between
    // blank lines; an empty message leaves that line empty.
    const QString framed = message.isEmpty() ? message : QLatin1Char('\n') + message + '\n';
    return QString::asprintf(utf8(text(language, AskUpgrade)).constData(),
                             utf8(appTitle).constData(), utf8(framed).constData());
}

QString askSkipFile(Language language, const QString& fileName)
{
    return QString::asprintf(utf8(text(language, AskSkipFile)).constData(),
                             utf8(fileName).constData());
}

QString lostFileCaption(Language language, int status)
{
    // For example, status 404 in English gives "Error #404".
    return text(language, Error) + QStringLiteral(" #") + QString::number(status);
}

QString passwordPrompt(Language language, const QString& url)
{
    // The address takes the %s place of the protected-file text.
    return QString::asprintf(utf8(text(language, PasswordPrompt)).constData(),
                             utf8(url).constData());
}

QString noNewerVersion(Language language, const QString& appTitle)
{
    // The application title takes the %s place of the no-newer-version text.
    return QString::asprintf(utf8(text(language, NoNewerVersion)).constData(),
                             utf8(appTitle).constData());
}

} // namespace UpgradeTexts
