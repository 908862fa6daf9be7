// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>

// One row of a result list: a caption (the result's address) and its cells, all 8-bit text.
struct ResultRow
{
    QByteArray caption;
    QList<QByteArray> cells;

    bool operator==(const ResultRow&) const = default;
};

// Which list receives an engine's rows.
enum class ResultList { Main, News };

Q_DECLARE_METATYPE(ResultRow)
