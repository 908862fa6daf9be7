// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "platform/secretstore.h"

// The desktop's secret service (through libsecret), when one runs on the session bus.
class DesktopSecrets : public SecretStore
{
  public:
    bool available() override;
    std::optional<QByteArray> lookup(const QByteArray& name) override;
    bool store(const QByteArray& name, const QByteArray& secret) override;
    bool clear(const QByteArray& name) override;

  private:
    int m_available = -1; // not asked yet
};
