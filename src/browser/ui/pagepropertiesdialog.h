// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QDialog>

class QLabel;
class WebView;

// "属性": the page's title, address, type and size. Type and size come from the page a
// moment after the dialog opens.
class PagePropertiesDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit PagePropertiesDialog(WebView* view, QWidget* parent = nullptr);

    QString titleText() const;
    QString addressText() const;
    QString typeText() const;
    QString sizeText() const;

    // "12,345 字节"; "未知" for a negative size.
    static QString formatSize(qint64 bytes);
    // "HTML 文档 (text/html)"; "未知" when empty.
    static QString formatType(const QString& mimeType);

  private:
    QLabel* m_title;
    QLabel* m_address;
    QLabel* m_type;
    QLabel* m_size;
};
