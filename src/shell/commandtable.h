// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "shell/command.h"

#include <QList>
#include <utility>

class QAction;

// The commands one part of the window owns, found by their Command.
class CommandTable
{
  public:
    QAction* add(Command command, QAction* action)
    {
        m_entries.append({command, action});
        return action;
    }

    QAction* find(Command command) const
    {
        for (const auto& [key, action] : m_entries)
            if (key == command)
                return action;
        return nullptr;
    }

  private:
    QList<std::pair<Command, QAction*>> m_entries;
};
