// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/robotsrules.h"

namespace {

// Whole-text match where "*" stands for any text; one step back to the last star on a
// mismatch keeps it linear in practice, whatever a server writes.
bool globMatch(const QByteArray& pattern, const QByteArray& text)
{
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

RobotsRules RobotsRules::parse(const QByteArray& text, const QByteArray& agent)
{
    RobotsRules rules;
    const QByteArray ownAgent = agent.toLower();
    bool groupApplies = false;
    bool inAgentLines = false;
    const QByteArray bom = "\xEF\xBB\xBF";
    for (QByteArray line : (text.startsWith(bom) ? text.mid(3) : text).split('\n')) {
        const qsizetype hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray field = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (field == "user-agent") {
            // Agent lines in a row name one group; an agent line after rules starts the next.
            if (!inAgentLines)
                groupApplies = false;
            inAgentLines = true;
            const QByteArray name = value.toLower();
            if (name == "*" || (!name.isEmpty() && ownAgent.contains(name)))
                groupApplies = true;
            continue;
        }
        inAgentLines = false;
        // An empty Disallow allows everything, as no rule does; an empty Allow says nothing.
        if ((field == "disallow" || field == "allow") && groupApplies && !value.isEmpty())
            rules.m_rules.append(Rule{value, field == "allow"});
    }
    return rules;
}

bool RobotsRules::allows(const QByteArray& pathAndQuery) const
{
    qsizetype longest = -1;
    bool allowed = true;
    for (const Rule& rule : m_rules) {
        if (rule.pattern.size() < longest || (rule.pattern.size() == longest && allowed))
            continue;
        // A rule is a prefix unless "$" ends it.
        const QByteArray pattern =
            rule.pattern.endsWith('$') ? rule.pattern.chopped(1) : rule.pattern + '*';
        if (globMatch(pattern, pathAndQuery)) {
            longest = rule.pattern.size();
            allowed = rule.allow;
        }
    }
    return allowed;
}
