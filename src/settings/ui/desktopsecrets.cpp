// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "settings/ui/desktopsecrets.h"

// glib's headers declare a member named "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace {

const SecretSchema* schema()
{
    static const SecretSchema s = {
        "org.vantorin.Vantorin",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &s;
}

// Drops an error, saying whether there was one.
bool failed(GError* error)
{
    if (!error)
        return false;
    g_error_free(error);
    return true;
}

} // namespace

bool DesktopSecrets::available()
{
    // Asked once: whether a service runs does not change while the program does.
    if (m_available < 0) {
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        const bool refused = failed(error);
        m_available = service && !refused ? 1 : 0;
        if (service)
            g_object_unref(service);
    }
    return m_available == 1;
}

std::optional<QByteArray> DesktopSecrets::lookup(const QByteArray& name)
{
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(schema(), nullptr, &error, "name", name.constData(), nullptr);
    if (failed(error) || !secret)
        return std::nullopt;
    QByteArray value(secret);
    secret_password_free(secret);
    return value;
}

bool DesktopSecrets::store(const QByteArray& name, const QByteArray& secret)
{
    GError* error = nullptr;
    const QByteArray label = "Vantorin " + name;
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT,
                                                   label.constData(), secret.constData(), nullptr,
                                                   &error, "name", name.constData(), nullptr);
    return !failed(error) && ok;
}

bool DesktopSecrets::clear(const QByteArray& name)
{
    GError* error = nullptr;
    // Nothing kept under the name is no failure.
    secret_password_clear_sync(schema(), nullptr, &error, "name", name.constData(), nullptr);
    return !failed(error);
}
