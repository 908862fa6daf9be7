// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/enginerun.h"

#include <QList>
#include <QString>

// The texts that tell the user how a search is going and how it went.
namespace SearchStatus {

// "正在搜索 Yahoo!… (2/5)": the engine still awaited first, and how many have answered.
QString progressText(const QString& engine, int done, int total);

// "7 个引擎：5 正常，1 无结果，1 无法连接（360 搜索）": the engines by outcome, naming the
// engines that did not answer.
QString summary(const QList<EngineReport>& reports);

// "共 124 条结果（合并 17 条重复） · " followed by the summary; the merge count only when
// rows were merged.
QString statusLine(int rows, int merged, const QList<EngineReport>& reports);

} // namespace SearchStatus
