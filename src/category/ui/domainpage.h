#pragma once

#include "search/ui/pagedialogs.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class Tform1;

// TabSheet2 "域名申请" of pagecon: domain-name checks and the common-name registration.
class DomainPage : public QWidget
{
    Q_OBJECT
  public:
    explicit DomainPage(Tform1* main, QWidget* parent = nullptr);

    // "注册/查询" and "快速注册".
    void SpeedButton2Click();
    void SpeedButton3Click();

    // The top-level domain boxes in the order their parameters are appended.
    QList<bool> domainTicks() const;

    void setDialogs(const PageDialogs& dialogs) { m_dialogs = dialogs; }

  protected:
    // Image3 and Image14 are links.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Tform1* m_main;
    PageDialogs m_dialogs = PageDialogs::standard();
    QLineEdit* m_furl;
    QLineEdit* m_furl2;
    QList<QCheckBox*> m_boxes; // parameter order
};
