// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The user's preferences in Quorvane.ini. There is no cache: every read and write opens the
// file afresh, and every write goes straight to it, so what one operation writes is what the
// next one reads. Values are 8-bit text as the file holds them.
namespace Settings {

struct BoolKey
{
    const char* section;
    const char* key;
    bool def;
};
struct IntKey
{
    const char* section;
    const char* key;
    int def;
};
// Colours are ints with red in the low byte, then green, then blue.
using ColorKey = IntKey;
struct TextKey
{
    const char* section;
    const char* key;
    const char* defUtf8; // turned into the 8-bit character set when used
};

inline constexpr BoolKey CloseApp{"hintform", "closeapp", true};
inline constexpr BoolKey CloseAll{"hintform", "closeall", true};
inline constexpr BoolKey Maximized{"formstate", "max", true};
inline constexpr TextKey FontName{"Font", "FontName", "宋体"};
inline constexpr IntKey FontSize{"Font", "FontSize", 9};
inline constexpr TextKey FontName2{"Font", "FontName2", "宋体"};
inline constexpr IntKey FontSize2{"Font", "FontSize2", 9};
inline constexpr ColorKey Font2Color{"Font", "Font2_Color", 8388736};         // purple
inline constexpr ColorKey UrlColor{"URL", "URL_Color", 11426651};             // 91, 91, 174
inline constexpr ColorKey MainpanColor{"Mainpan", "Mainpan_Color", 16777215}; // white
inline constexpr BoolKey UseProxy{"netproxy", "Use_Proxy", false};
inline constexpr TextKey ProxyServer{"netproxy", "ProxyServer", ""};
inline constexpr TextKey ProxyUsername{"netproxy", "ProxyUsername", ""};
inline constexpr TextKey ProxyPassword{"netproxy", "ProxyPassword", ""};
inline constexpr IntKey ProxyPort{"netproxy", "ProxyPort", 80};
// The User-Agent of search requests; empty: the built-in one. An engine's agent= key wins.
inline constexpr TextKey UserAgent{"netproxy", "User_Agent", ""};
// How the result list orders rows several engines found: 0 by engine, 1 combined.
inline constexpr IntKey ResultOrder{"Results", "Order", 0};
// The keywords searched last, newest first, separated by TAB.
inline constexpr TextKey KeywordHistory{"History", "Keywords", ""};
// In the section with the empty name.
inline constexpr TextKey OldSet{"", "OldSet", ""};

// The style of the list fonts, which the font dialog offers and the list shows.
inline constexpr BoolKey FontItalic{"Font", "FontItalic", false};
inline constexpr BoolKey FontBold{"Font", "FontBold", false};
inline constexpr BoolKey FontItalic2{"Font", "FontItalic2", false};
inline constexpr BoolKey FontBold2{"Font", "FontBold2", false};

// A text key's default in the 8-bit character set.
QByteArray defaultText(const TextKey& key);

// Every key of the file; each member starts as its key's default.
struct Values
{
    bool closeApp = CloseApp.def;
    bool closeAll = CloseAll.def;
    bool maximized = Maximized.def;
    QByteArray fontName = defaultText(FontName);
    int fontSize = FontSize.def;
    bool fontItalic = FontItalic.def;
    bool fontBold = FontBold.def;
    QByteArray fontName2 = defaultText(FontName2);
    int fontSize2 = FontSize2.def;
    bool fontItalic2 = FontItalic2.def;
    bool fontBold2 = FontBold2.def;
    int font2Color = Font2Color.def;
    int urlColor = UrlColor.def;
    int mainpanColor = MainpanColor.def;
    bool useProxy = UseProxy.def;
    QByteArray proxyServer = defaultText(ProxyServer);
    QByteArray proxyUsername = defaultText(ProxyUsername);
    QByteArray proxyPassword = defaultText(ProxyPassword); // in the secret store when one runs
    int proxyPort = ProxyPort.def;
    QByteArray userAgent = defaultText(UserAgent);
    QByteArray oldSet = defaultText(OldSet);

    static Values defaults() { return {}; }
    bool operator==(const Values&) const = default;
};

// Font sizes the list can show; a stored size outside them reads as the default.
inline constexpr int MinFontSize = 6;
inline constexpr int MaxFontSize = 72;
int usableFontSize(int size);

constexpr int MaxStartPages = 9;

// The settings file is the user's, in the config folder (AppDir::configDir()). Until it exists,
// a file beside the executable (a portable copy's, say) gives the values, and the first
// write starts the user's file from it.
class Store
{
  public:
    Store();
    // A given file (tests, tools).
    explicit Store(QString path);

    // Where reads and writes go.
    QString readPath() const;
    QString writePath() const;

    bool read(const BoolKey& key) const;
    int read(const IntKey& key) const;
    QByteArray read(const TextKey& key) const;
    // Each write creates the file (readable by its owner only) when missing; false when the
    // file could not be written, which then keeps its old contents.
    bool write(const BoolKey& key, bool value) const;
    bool write(const IntKey& key, int value) const;
    bool write(const TextKey& key, const QByteArray& value) const;

    Values readAll() const;
    // Every key, in the table's order; stops at the first failure.
    bool writeAll(const Values& values) const;

    // The proxy password lives in the desktop's secret store where one runs (the file then
    // holds none), else in the file, which only its owner can read.
    bool passwordInSecretStore() const;
    QByteArray readProxyPassword() const;
    bool writeProxyPassword(const QByteArray& password) const;

    // The start group of the user: the section userName + "startgroup"; its keys are counted
    // (n) and the values of the keys named "0" .. n-1 returned in that order, by these names
    // (a missing one is empty).
    QList<QByteArray> readStartGroup(const QByteArray& userName) const;

  private:
    // Starts the user's file from the one beside the executable; false when it cannot.
    bool prepareWrite() const;

    QString m_path; // empty: the user's file
};

// Entries "1" onward of a start group, each opened in a tab at start; at most nine.
QList<QByteArray> startPagesToOpen(const QList<QByteArray>& startGroup);

} // namespace Settings
