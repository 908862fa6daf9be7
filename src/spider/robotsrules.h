#pragma once

#include <QByteArray>
#include <QList>

// The Disallow rules of a robots.txt that bind a crawler: those of the groups for every agent
// ("*") and of the groups whose name is part of the crawler's own agent text.
class RobotsRules
{
  public:
    static RobotsRules parse(const QByteArray& text, const QByteArray& agent);

    // pathAndQuery starts with "/"; "*" in a rule stands for any text and a final "$" anchors it.
    bool allows(const QByteArray& pathAndQuery) const;
    const QList<QByteArray>& disallowed() const { return m_disallow; }

  private:
    QList<QByteArray> m_disallow;
};
