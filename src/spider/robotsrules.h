// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>

// The Allow and Disallow rules of a robots.txt that bind a crawler: those of the groups for
// every agent ("*") and of the groups whose name is part of the crawler's own agent text.
class RobotsRules
{
  public:
    static RobotsRules parse(const QByteArray& text, const QByteArray& agent);

    // pathAndQuery starts with "/"; "*" in a rule stands for any text and a final "$" anchors it.
    // The longest matching rule decides; an Allow wins a tie, and no match allows.
    bool allows(const QByteArray& pathAndQuery) const;

  private:
    struct Rule
    {
        QByteArray pattern;
        bool allow = false;
    };
    QList<Rule> m_rules;
};
