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
    for (QByteArray line : text.split('\n')) {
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
        if (field == "disallow" && groupApplies && !value.isEmpty())
            rules.m_disallow.append(value);
    }
    return rules;
}

bool RobotsRules::allows(const QByteArray& pathAndQuery) const
{
    for (const QByteArray& rule : m_disallow) {
        // A rule is a prefix unless "$" ends it.
        const QByteArray pattern = rule.endsWith('$') ? rule.chopped(1) : rule + '*';
        if (globMatch(pattern, pathAndQuery))
            return false;
    }
    return true;
}
