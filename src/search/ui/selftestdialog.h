// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/ui/enginereportdialog.h"

#include <atomic>
#include <thread>

class HttpClients;

// 帮助 → 引擎自检: one canary query per enabled engine, asked at once in the background, and
// the table of how each answered. Closing the window stops the queries still running.
class SelfTestDialog : public EngineReportDialog
{
    Q_OBJECT
  public:
    SelfTestDialog(const HttpClients& clients, QWidget* parent = nullptr);
    ~SelfTestDialog() override;

    // Starts the queries; finished() follows once every engine has answered or failed.
    void start();
    bool isDone() const { return m_done; }

  signals:
    void finished();

  private:
    const HttpClients& m_clients;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
    bool m_done = false;
};
