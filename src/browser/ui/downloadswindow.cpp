// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/downloadswindow.h"

#include "browser/downloadlist.h"
#include "browser/ui/downloadmanager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

DownloadsWindow::DownloadsWindow(DownloadManager* manager, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_manager(manager)
{
    setObjectName(QStringLiteral("DownloadsWindow"));
    setWindowTitle(QStringLiteral("下载"));
    resize(560, 260);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("downloadList"));
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("速度"),
                             QStringLiteral("状态")});
    // Size, speed and state are shown whole ("3.6 MB / 40.0 MB"); the name takes the rest.
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Columns 1 to 3 take just the width of their text; with stretch-last-section off, the state
    // column does not grow too, so only the name column takes the spare width.
    for (int column = 1; column <= 3; ++column)
        m_tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);

    // Each button is parented to the window and given an object name, so findChild can reach it by
    // that name.
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_open = button("downloadOpen", QStringLiteral("打开"));
    m_openFolder = button("downloadOpenFolder", QStringLiteral("打开文件夹"));
    m_cancel = button("downloadCancel", QStringLiteral("取消"));
    m_clear = button("downloadClear", QStringLiteral("清除已完成"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_openFolder);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    // The tree mirrors the list row for row: added inserts a row, changed rewrites one and reset
    // rebuilds all. Tree row n must stay list row n, because every button passes the tree's row to
    // the manager.
    DownloadList* list = manager->list();
    connect(list, &DownloadList::added, this, &DownloadsWindow::addRow);
    connect(list, &DownloadList::changed, this, &DownloadsWindow::updateRow);
    connect(list, &DownloadList::reset, this, &DownloadsWindow::reload);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &DownloadsWindow::updateButtons);
    // Double-click and the buttons pass selectedRow(), which is -1 when nothing is selected.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this] { m_manager->open(selectedRow()); });
    connect(m_open, &QPushButton::clicked, this, [this] { m_manager->open(selectedRow()); });
    connect(m_openFolder, &QPushButton::clicked, this,
            [this] { m_manager->openFolder(selectedRow()); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_manager->cancel(selectedRow()); });
    // Clearing goes straight to the list; the window only follows the list's signals.
    connect(m_clear, &QPushButton::clicked, list, &DownloadList::clearFinished);
    // Fills the rows for downloads that were already in the list when this window was made.
    reload();
}

// Rows are only top-level items, so the first selected item's top-level index is the list row; it
// is -1 with no selection.
int DownloadsWindow::selectedRow() const
{
    const QList<QTreeWidgetItem*> items = m_tree->selectedItems();
    return items.isEmpty() ? -1 : m_tree->indexOfTopLevelItem(items.first());
}

void DownloadsWindow::addRow(int row)
{
    // Inserting at the same row keeps the tree and list indices equal. Making the new row current
    // selects the newest download, so its buttons apply at once.
    m_tree->insertTopLevelItem(row, new QTreeWidgetItem);
    updateRow(row);
    m_tree->setCurrentItem(m_tree->topLevelItem(row));
}

void DownloadsWindow::updateRow(int row)
{
    QTreeWidgetItem* item = m_tree->topLevelItem(row);
    // A change for a row the tree does not hold yet is ignored.
    if (!item)
        return;
    const Download& d = m_manager->list()->at(row);
    item->setText(0, d.fileName());
    item->setToolTip(0, d.finalPath + QLatin1Char('\n') + d.url);
    // A running download with a known total shows "received / total", e.g. "3.6 MB / 40.0 MB". A
    // running one with a negative (unknown) total shows only what was received. A finished one
    // shows its total.
    item->setText(
        1, d.total >= 0 && d.state == Download::InProgress
               ? DownloadFiles::sizeText(d.received) + QStringLiteral(" / ") +
                     DownloadFiles::sizeText(d.total)
               : DownloadFiles::sizeText(d.state == Download::InProgress ? d.received : d.total));
    item->setText(2, DownloadFiles::speedText(d.speed));
    item->setText(3, DownloadFiles::stateText(d));
    // The buttons depend on the state, so a change to the selected row refreshes them; for
    // example, Cancel goes off once the download completes.
    if (row == selectedRow())
        updateButtons();
}

void DownloadsWindow::reload()
{
    // Rebuilt from scratch in list order, so the rows line up with the list again after a reset.
    m_tree->clear();
    for (int row = 0; row < m_manager->list()->count(); ++row) {
        m_tree->addTopLevelItem(new QTreeWidgetItem);
        updateRow(row);
    }
    // The newest download is selected, so its buttons work at once (the list opens with the
    // first download).
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(m_tree->topLevelItemCount() - 1));
    // Runs even for an empty list, so that every button ends up disabled.
    updateButtons();
}

void DownloadsWindow::updateButtons()
{
    const int row = selectedRow();
    const DownloadList* list = m_manager->list();
    const bool any = row >= 0 && row < list->count();
    // Failed is only a placeholder when no row is valid; any is false then, so every button is off
    // whatever the state.
    const Download::State state = any ? list->at(row).state : Download::Failed;
    // Open needs a completed file, the folder button works for any row, and Cancel works only
    // while the download runs.
    m_open->setEnabled(any && state == Download::Completed);
    m_openFolder->setEnabled(any);
    m_cancel->setEnabled(any && state == Download::InProgress);
}
