// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/iconlegenddialog.h"

#include "shell/fonts.h"
#include "shell/icons.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

// Has a close button. With WA_DeleteOnClose below, closing deletes the dialog, so callers create
// it with new and keep no pointer.
IconLegendDialog::IconLegendDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("IconLegendDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("图标介绍"));
    setFixedSize(193, 278);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("legendList"));
    m_list->setFont(Fonts::song());
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The first column holds only the icon, kept to 25 pixels. The text column takes the rest
    // through the stretched last section.
    m_list->setHeaderLabels({QStringLiteral(".."), QStringLiteral("介绍")});
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 25);
    m_list->setIconSize(QSize(16, 16));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    // Eleven rows; image is the index passed to Icons::legendImage. Indices 2, 10, 12 and 13 get
    // no row here.
    static const struct
    {
        int image;
        const char* text;
    } rows[] = {{0, "URL指示图标"},
                {1, "搜索引擎指示图标"},
                {3, "详细显示介绍图标"},
                {4, "显示工具栏"},
                {5, "网址有效性检查"},
                {6, "快速浏览网址"},
                {7, "启用默认浏览器浏览网址"},
                {8, "图标帮助显示"},
                {9, "Vantorin系统设置"},
                {11, "网际蜘蛛"},
                {14, "网址内容介绍"}};
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setIcon(0, Icons::legendImage(row.image));
        item->setText(1, QString::fromUtf8(row.text));
    }
    // The constructor shows the dialog itself and does not block, so creating one is enough to put
    // it on the screen.
    show();
}
