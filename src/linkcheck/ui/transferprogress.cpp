// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "linkcheck/ui/transferprogress.h"

#include "linkcheck/ui/led.h"
#include "net/httpclient.h"

#include <QProgressBar>
#include <QToolBar>
#include <algorithm>
#include <climits>

// Bar and led may be null; every use below tests for that.
TransferProgress::TransferProgress(QProgressBar* bar, Led* led, PanelSetter setPanel,
                                   QObject* parent)
    : QObject(parent), m_bar(bar), m_led(led), m_setPanel(std::move(setPanel))
{
}

// Transfer signals are queued, so this object handles them in its own thread in arrival order.
void TransferProgress::bind(HttpClient* client)
{
    // Queued even when raised on this thread, so every event takes the same road in order.
    connect(client, &HttpClient::status, this, &TransferProgress::showStatus, Qt::QueuedConnection);
    connect(client, &HttpClient::workBegin, this, &TransferProgress::workBegins,
            Qt::QueuedConnection);
    connect(client, &HttpClient::work, this, &TransferProgress::workProgresses,
            Qt::QueuedConnection);
    connect(client, &HttpClient::workEnd, this, &TransferProgress::workEnds, Qt::QueuedConnection);
}

QString TransferProgress::workText(qint64 count, qint64 max)
{
    return QStringLiteral("已传输 %1 / %2 字节").arg(count).arg(max);
}

void TransferProgress::showStatus(const QString& text)
{
    m_setPanel(StatusPanel::Transfer, text);
}

void TransferProgress::workBegins(qint64 workCountMax)
{
    // Kept for workProgresses and setBar; 0 or less means the size is unknown.
    m_max = workCountMax;
    if (m_bar) {
        // The bar counts in int; sizes beyond that are shown in proportion.
        m_bar->setRange(0, workCountMax > 0 ? int(std::min<qint64>(workCountMax, INT_MAX)) : 100);
        m_bar->setValue(0);
    }
    if (m_led)
        m_led->addSample(0);
    // The total is shown only when it is known.
    if (workCountMax > 0)
        m_setPanel(StatusPanel::Transfer, QStringLiteral("正在传输：共 %1 字节").arg(workCountMax));
}

void TransferProgress::workProgresses(qint64 workCount)
{
    // With an unknown size, progress is ignored completely: no text, no bar, no led sample.
    if (m_max <= 0)
        return;
    m_setPanel(StatusPanel::Transfer, workText(workCount, m_max));
    setBar(workCount);
    if (m_led)
        m_led->addSample(workCount);
}

// m_max is left as it was; the next workBegins sets it again.
void TransferProgress::workEnds()
{
    if (m_bar)
        m_bar->setValue(0);
    if (m_led)
        m_led->addSample(0);
}

void TransferProgress::setBar(qint64 count)
{
    if (!m_bar)
        return;
    // Counts above the total show as full. With m_max = 4,294,967,296 and count 2,147,483,648, the
    // value is 0.5 × INT_MAX ≈ 1,073,741,823.
    const qint64 clamped = std::clamp<qint64>(count, 0, m_max);
    const qint64 value = m_max > INT_MAX ? qint64(double(clamped) / m_max * INT_MAX) : clamped;
    m_bar->setValue(int(value));
}
