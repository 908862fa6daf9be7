// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "category/auxsearch.h"
#include "shell/pagedialogs.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class PageHost;

// The auxiliary search page ("辅助搜索"): the special searches, stock quotes and the news digests.
// It also connects the main window's link commands (help, home pages, mail, text messages).
class AuxSearchPage : public QWidget
{
    Q_OBJECT
  public:
    explicit AuxSearchPage(PageHost* host, QWidget* parent = nullptr);

    // A special search chosen: its prompt into the special search box.
    void chooseSpecial(AuxSearch::Special choice);
    AuxSearch::Special selectedSpecial() const;
    void runSpecialSearch();
    void showStockQuote();
    void openNewsDigest(AuxSearch::News button);

    void setDialogs(const PageDialogs& dialogs) { m_dialogs = dialogs; }

  private:
    PageHost* m_host;
    PageDialogs m_dialogs = PageDialogs::standard();
    QLineEdit* m_specialEdit;
    QButtonGroup* m_specials;
    QComboBox* m_stock;
    QLineEdit* m_stockEdit;
};
