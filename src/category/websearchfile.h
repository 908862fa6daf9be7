// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "category/categorysearch.h"

namespace CategorySearch {

// websearch.dat beside the executable (or at the given path), read afresh on every search.
class WebSearchFile
{
  public:
    explicit WebSearchFile(QString path);
    static QString defaultPath();

    const QString& path() const { return m_path; }
    HalvesReader reader() const;
    QList<QByteArray> addresses(int category, const QByteArray& keyword,
                                const QList<bool>& ticks) const;

  private:
    QString m_path;
};

} // namespace CategorySearch
