// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "shell/pagedialogs.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class PageHost;

// The domain page ("域名申请"): domain-name checks and the common-name registration.
class DomainPage : public QWidget
{
    Q_OBJECT
  public:
    explicit DomainPage(PageHost* host, QWidget* parent = nullptr);

    // "注册/查询" and "快速注册".
    void checkDomain();
    void quickCheckDomain();

    // The top-level domain boxes in the order their parameters are appended.
    QList<bool> domainTicks() const;

    void setDialogs(const PageDialogs& dialogs) { m_dialogs = dialogs; }

  protected:
    // The two pictures are links.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    PageHost* m_host;
    PageDialogs m_dialogs = PageDialogs::standard();
    QLineEdit* m_domainEdit;
    QLineEdit* m_quickDomain;
    QList<QCheckBox*> m_boxes;      // parameter order
    QLabel* m_secondSite = nullptr; // the other picture leads to the outside site
};
