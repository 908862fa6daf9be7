// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The category search's fixed table: 19 categories, each with its engines (caption shown in
// the check list, section of websearch.dat) and the engines ticked when the category is chosen.
namespace CategoryTable {

struct Engine
{
    QString caption;
    QByteArray section;
};

struct Category
{
    QString caption;
    QList<Engine> engines;
    QList<int> ticked; // engine indexes ticked when the category is chosen
};

const QList<Category>& categories();
int count();
// Captions of the category list in order.
QStringList captions();
// Engine captions of a category in list order; empty for an index out of range.
QStringList engineCaptions(int category);
// Tick states after choosing the category (one per engine); empty for an index out of range.
QList<bool> defaultTicks(int category);

// At start the list shows "网站搜索[中文]" and the main window ticks its engines 0 to 5,
// which differs from the ticks that choosing the category applies later.
constexpr int StartCategory = 9;
QList<bool> startTicks();

// The first engine of "股票信息[中文]" takes URL from this section and URL2 from the next.
constexpr int StockCategory = 18;
inline const char* const StockUrlSection = "stockstart";
inline const char* const StockUrl2Section = "stockstar";

} // namespace CategoryTable
