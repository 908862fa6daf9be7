// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QLabel>

// A picture that opens the product's home page with the system's open action when clicked
// (on the fast search page and on the link check page).
class HomeImage : public QLabel
{
    Q_OBJECT
  public:
    HomeImage(const char* objectName, int legendImage, QWidget* parent = nullptr);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
