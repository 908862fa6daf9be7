// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QLabel>

// A label with a caption and a separate address. A click opens the address, or the caption
// when the address is blank, with the system's "open" action; its context menu's "Copy"
// puts the caption on the clipboard. The caption is always plain text.
class LinkLabel : public QLabel
{
    Q_OBJECT
  public:
    explicit LinkLabel(const QString& caption = {}, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    // What a click opens: the address, or the caption when the address is blank.
    QString target() const;
    // "Copy": the caption to the clipboard.
    void copyCaption() const;

  signals:
    // A click asked to open target (whether or not the system took it).
    void opened(const QString& target);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QString m_url;
};
