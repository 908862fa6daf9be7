#pragma once

#include "category/auxsearch.h"
#include "search/ui/pagedialogs.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class PageHost;

// TabSheet10 "辅助搜索" of pagecon: the special searches, stock quotes and the news digests.
// It also connects the main window's link commands (help, home pages, mail, text messages).
class AuxSearchPage : public QWidget
{
    Q_OBJECT
  public:
    explicit AuxSearchPage(PageHost* host, QWidget* parent = nullptr);

    // DelphiVCLClick, CrksoftClick, MnRBClick, PinggClick: the choice's prompt into oedit.
    void specialClick(AuxSearch::Special choice);
    AuxSearch::Special selectedSpecial() const;
    void OtherButtonClick();
    void StockButtonClick();
    void newsClick(AuxSearch::News button);

    void setDialogs(const PageDialogs& dialogs) { m_dialogs = dialogs; }

  private:
    PageHost* m_host;
    PageDialogs m_dialogs = PageDialogs::standard();
    QLineEdit* m_oedit;
    QButtonGroup* m_specials;
    QComboBox* m_stock;
    QLineEdit* m_stockEdit;
};
