// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "settings/enginechoice.h"

#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/ini.h"

namespace EngineChoice {

// The table is built once, on the first call. Its order gives the category indices that read and
// write take.
const QList<Category>& categories()
{
    // clang-format off
    static const QList<Category> table = {
        {"websearch2", "网站搜索[中文]", {"Yahoo", "Sina", "Sohu", "Sohu2"}},
        {"websearch",  "网页搜索[中文]", {"YahooWeb", "Sohu2", "Sina", "china", "163"}},
        {"weben",      "网站搜索[英文]", {"GoogleEn", "YahooEn", "Excite", "GoCom"}},
        {"mp3cn",      "MP3搜索[中文]",  {"Sogua", "ChinaMp3", "ChinaMp32"}},
        {"mp3en",      "MP3搜索[英文]",  {"Mamma", "MP3Boxsk"}},
        {"softcn",     "软件搜索[中文]", {"esoftware", "163software", "sohuSoftware"}},
        {"dev",        "硬件驱动搜索",   {"MyDriver"}},
        {"news",       "新闻搜索[中文]", {"SinaNews", "SinaNews2"}},
    };
    // clang-format on
    return table;
}

int indexOf(const QByteArray& radio)
{
    const QList<Category>& all = categories();
    // The search is linear and returns the first category whose radio name matches.
    for (int i = 0; i < all.size(); ++i)
        if (radio == all.at(i).radio)
            return i;
    return -1;
}

QString namesPath()
{
    return AppDir::readPath(QStringLiteral("fastsearch.dat"));
}

QString flagsReadPath()
{
    // Flags are read from the path AppDir picks for reading but written to its writable path, so
    // the two can differ.
    return AppDir::readPath(QStringLiteral("fastsetup.dat"));
}

QString flagsWritePath()
{
    return AppDir::writablePath(QStringLiteral("fastsetup.dat"));
}

QList<Line> read(int category, const QString& namesFile, const QString& flagsFile)
{
    QList<Line> lines;
    // An index outside the table gives an empty list rather than failing.
    if (category < 0 || category >= categories().size())
        return lines;
    const IniFile names(namesFile);
    const IniFile flags(flagsFile);
    // There is one Line per section, in the table's order, so a list row's index matches the tick
    // index that write expects.
    for (const char* section : categories().at(category).sections) {
        Line line;
        // A missing name reads as empty, converted from the 8-bit character set.
        line.name = Ansi::toUnicode(names.readString(section, "name"));
        // The default true leaves an engine on when fastsetup.dat has no key for it.
        line.on = flags.readBool(section, "num", true);
        lines.append(line);
    }
    return lines;
}

bool write(int category, const QList<bool>& ticks, const QString& flagsFile)
{
    if (category < 0 || category >= categories().size())
        return false;
    IniFile flags(flagsFile);
    const QList<const char*>& sections = categories().at(category).sections;
    // The loop stops at the shorter of the two lists. For example, three ticks for the four
    // websearch2 sections write Yahoo, Sina and Sohu and leave Sohu2 as it was.
    for (qsizetype i = 0; i < ticks.size() && i < sections.size(); ++i)
        if (!flags.writeBool(sections.at(i), "num", ticks.at(i)))
            return false;
    return true;
}

} // namespace EngineChoice
