// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;

// "打开": the open-location dialog. The address box offers the typed-address history;
// OK hands over the address without the blanks around it.
class OpenLocationDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit OpenLocationDialog(QWidget* parent = nullptr);

    // At most 25 entries are kept; the box text starts as the first.
    void setHistory(const QStringList& history);
    // The history from the registry layer.
    void loadHistory();
    QStringList history() const;

    // The address as typed, and as it is opened (trimmed).
    QString text() const;
    void setText(const QString& text);
    QString address() const;

    QComboBox* locationBox() const { return m_locationBox; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* browseButton() const { return m_browse; }

    // Filters of the "浏览" dialog, in order.
    static QStringList browseFilters();

  public slots:
    // "浏览": pick a file; its name becomes the address.
    void browse();

  private:
    void updateOk();

    QComboBox* m_locationBox;
    QCheckBox* m_webFolder;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_browse;
};
