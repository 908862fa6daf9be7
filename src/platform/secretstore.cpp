// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/secretstore.h"

#include <atomic>

namespace {
std::atomic<SecretStore*> current = nullptr;
} // namespace

SecretStore* SecretStore::installed()
{
    return current.load();
}

void SecretStore::install(SecretStore* store)
{
    current.store(store);
}
