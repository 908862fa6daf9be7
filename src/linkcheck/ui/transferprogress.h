// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "shell/statuspanel.h"

#include <QObject>
#include <QString>
#include <functional>

class HttpClient;
class Led;
class QProgressBar;

// The transfer-progress display shared by the search clients: the status bar's transfer
// panels, the progress bar and the scope. The clients raise their events on search
// worker threads; bind() queues them to this object's thread, where they are applied in the
// order raised.
class TransferProgress : public QObject
{
    Q_OBJECT
  public:
    using PanelSetter = std::function<void(StatusPanel panel, const QString& text)>;

    TransferProgress(QProgressBar* bar, Led* led, PanelSetter setPanel, QObject* parent = nullptr);

    void bind(HttpClient* client);

    // The size announced by the last work begin (0 or less: not announced).
    qint64 maximum() const { return m_max; }

    // "已传输 2048 / 8192 字节"
    static QString workText(qint64 count, qint64 max);

  public slots:
    void showStatus(const QString& text);
    void workBegins(qint64 workCountMax);
    void workProgresses(qint64 workCount);
    void workEnds();

  private:
    void setBar(qint64 count);

    QProgressBar* m_bar;
    Led* m_led;
    PanelSetter m_setPanel;
    qint64 m_max = 0;
};
