// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/ui/resultlistpage.h"

class LinkLabel;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
struct ListAppearance;

// The results page ("Fast Search!"): the main result list, its toolbar, its context menu
// and the information bar; also the record-file commands.
class ResultsPage : public ResultListPage
{
    Q_OBJECT
  public:
    inline static const QString SaveFilter = QStringLiteral("KVX[Vantorin专用格式] (*.KVX)");
    inline static const QString OpenFilter = QStringLiteral("*.KVX(Vantorin专用格式) (*.KVX)");

    explicit ResultsPage(PageHost* host, QWidget* parent = nullptr);

    QToolBar* toolbar() const { return m_toolbar; }
    QMenu* listMenu() const { return m_listMenu; }
    QTabWidget* infoTabs() const { return m_infoTabs; }
    LinkLabel* urlLink() const { return m_urlLink; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPlainTextEdit* details() const { return m_details; }
    // Places the link check page in the information bar, as its second tab; the window
    // makes it and wires it to checkLinkRequested and checkAddressChanged.
    void setLinkCheckPage(QWidget* page);

    // The list's font, detail font and colour, URL colour and background.
    void setAppearance(const ListAppearance& look);

    // Reads a record file into the list, which it replaces, or to which it is appended;
    // false with an error message shown when the file cannot be read or holds no record
    // (the list then unchanged).
    bool openRecordFile(const QString& path, bool append = false);
    // Whether the list holds rows that were not saved or read from a file.
    bool hasUnsavedRows() const { return m_unsaved; }
    // Saves the list as the save command does when name was chosen in the dialog.
    bool saveRecordFile(const QString& name);

  public slots:
    void showResultItem(int row);
    void openInBrowser();        // also the list menu: open in the built-in browser
    void openInDefaultBrowser(); // also the list menu: open in the default browser
    void clearInfoBar();         // as at start: no row shown
    void toggleDetails();        // also the list menu: detail lines on or off
    void toggleInfoBar();        // also the list menu: information bar on or off
    void openRecordFile();       // open a record file in place of the list
    void appendRecordFile();     // add a record file's rows to the list
    void saveRecordFile();       // save the list to a record file

  signals:
    // The check commands of the toolbar and the list menu.
    void checkLinkRequested();
    // The trimmed address of the row shown in the information bar (empty when none); the
    // link check forgets its last outcome.
    void checkAddressChanged(const QByteArray& address);

  private:
    static constexpr int LinkCheckTab = 1;

    void buildToolbar();
    void buildMenu();
    QWidget* buildInfoBar();

    QToolBar* m_toolbar = nullptr;
    QMenu* m_listMenu = nullptr;
    QAction* m_infoBarAction = nullptr;
    QAction* m_detailedInfoAction = nullptr;
    QAction* m_defaultInfoAction = nullptr;
    QTabWidget* m_infoTabs = nullptr;
    LinkLabel* m_urlLink = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPlainTextEdit* m_details = nullptr;
    bool m_unsaved = false;
};
