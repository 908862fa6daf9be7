#pragma once

#include <QByteArray>
#include <QList>
#include <vector>

// A string list that keeps itself sorted and finds by halving. Letters compare without regard
// to case (a..z as A..Z), all other bytes by value; a prefix sorts before the longer string.
class TMFStringList
{
  public:
    TMFStringList() = default;
    explicit TMFStringList(qsizetype capacity) { m_items.reserve(size_t(capacity)); }

    static int compare(const QByteArray& a, const QByteArray& b);

    // Where s is or would go; true when present. With insert, an absent s is put there.
    bool find(const QByteArray& s, qsizetype* pos = nullptr, bool insert = false);
    bool contains(const QByteArray& s) const;
    // Inserts s unless present; true when it was absent.
    bool insertIfAbsent(const QByteArray& s) { return !find(s, nullptr, true); }

    // Replaces the contents: empty strings dropped, the rest sorted.
    void assign(const QList<QByteArray>& items);
    void clear() { m_items.clear(); }
    qsizetype count() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const QByteArray& at(qsizetype i) const { return m_items[size_t(i)]; }
    const std::vector<QByteArray>& items() const { return m_items; }

  private:
    qsizetype lowerBound(const QByteArray& s) const;

    std::vector<QByteArray> m_items;
};
