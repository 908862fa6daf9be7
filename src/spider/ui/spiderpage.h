// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "spider/pagefetcher.h"

#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class SiteScanner;
class PageHost;

// The spider page ("网际蜘蛛"): the image spider controls. Owns the site scanner, whose found
// links the image results page lists.
class SpiderPage : public QWidget
{
    Q_OBJECT
  public:
    // Shows a message box; tests replace it.
    using MessageFunction = std::function<void(const QString& text)>;

    explicit SpiderPage(PageHost* host, QWidget* parent = nullptr);

    SiteScanner* scanner() const { return m_scanner; }
    void setMessageFunction(MessageFunction show) { m_message = std::move(show); }

    QLineEdit* addressEdit() const { return m_addressEdit; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    QListWidget* typeList() const { return m_typeList; }
    QPushButton* clearTypesButton() const { return m_clearTypesButton; }
    QLineEdit* typeEdit() const { return m_typeEdit; }
    QPushButton* addTypeButton() const { return m_addTypeButton; }
    QSpinBox* depthBox() const { return m_depthBox; }
    QSpinBox* spiderCountBox() const { return m_spiderCountBox; }
    QComboBox* scopeBox() const { return m_scopeBox; }
    QCheckBox* robotsBox() const { return m_robotsBox; }
    QPushButton* errorsButton() const { return m_errorsButton; }
    // The failures of the last scan, one a line with their cause.
    QString errorReport() const;
    // Shows a long text (the failures); tests replace it.
    void setReportFunction(MessageFunction show) { m_report = std::move(show); }

  public slots:
    void startScan();  // "搜 索"
    void stopScan();   // "停 止"
    void clearTypes(); // "清除所有类型"
    void addType();    // "添加类型"
    void showErrors(); // "错误列表"

  signals:
    // A scan is about to start: the results list empties.
    void scanStarting();

  private:
    void scanWorking(bool on);
    void startCounting();
    void showStats();

    PageHost* m_host;
    SiteScanner* m_scanner;
    MessageFunction m_message;

    QLineEdit* m_addressEdit;
    QPushButton* m_searchButton;
    QPushButton* m_stopButton;
    QListWidget* m_typeList;
    QPushButton* m_clearTypesButton;
    QLineEdit* m_typeEdit;
    QPushButton* m_addTypeButton;
    QSpinBox* m_depthBox;
    QSpinBox* m_spiderCountBox;
    QComboBox* m_scopeBox;
    QCheckBox* m_robotsBox;
    QPushButton* m_errorsButton;
    MessageFunction m_report;

    // The scan shown in the status bar: files listed, failures, and whether it was stopped.
    int m_files = 0;
    QList<ScanError> m_errors;
    bool m_stopped = false;
    bool m_startQueued = false; // a start made during a stop, run when the old scan ends
    // The scanner reports after every fetch step; the status bar shows the counts at most ten
    // times a second, the latest always.
    ScanStats m_stats;
    bool m_statsPending = false;
    QTimer m_statsTimer;
};
