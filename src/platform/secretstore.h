// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <optional>

// The desktop's keeper of secrets (a secret service), as far as the program needs one: a few
// named secrets of its own. The program installs an implementation at start; without one, or
// where no service runs, secrets stay in the program's own files.
class SecretStore
{
  public:
    virtual ~SecretStore() = default;

    // Whether a service answers now.
    virtual bool available() = 0;
    // The secret of that name; nothing when none is kept or the service failed.
    virtual std::optional<QByteArray> lookup(const QByteArray& name) = 0;
    // Keeps the secret under the name, replacing an earlier one; false when refused.
    virtual bool store(const QByteArray& name, const QByteArray& secret) = 0;
    virtual bool clear(const QByteArray& name) = 0;

    // The installed store; null when none.
    static SecretStore* installed();
    // Installs the store (not owned; null uninstalls).
    static void install(SecretStore* store);
};
