// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QMutex>
#include <QMutexLocker>

// A process-wide setting that tests and command-line options can override; a default-
// constructed (empty) value means "not overridden". Safe to read from any thread.
template <typename T> class Override
{
  public:
    T get() const
    {
        QMutexLocker lock(&m_mutex);
        return m_value;
    }
    void set(T value)
    {
        QMutexLocker lock(&m_mutex);
        m_value = std::move(value);
    }

  private:
    mutable QMutex m_mutex;
    T m_value{};
};
