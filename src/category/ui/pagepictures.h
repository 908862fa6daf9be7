// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The pictures of the category, auxiliary and domain pages, drawn rather than shipped.
namespace PagePictures {

// A banner: a gradient in the colour with the title and a smaller second line in white.
QPixmap banner(const QString& title, const QString& subtitle, const QColor& color, QSize size);

} // namespace PagePictures
