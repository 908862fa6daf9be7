#pragma once

#include <QByteArray>
#include <QHash>

// Marks results of one search whose address an earlier row already listed. Nothing is
// removed: the later row's engine cell says where the address was seen first.
class DuplicateMarker
{
  public:
    // The address compared: without scheme, leading "www." and trailing "/", letter case
    // of the host part ignored. Empty for an empty address.
    static QByteArray addressKey(const QByteArray& caption);
    // The engine cell with "另见 <label>" added after the engine's link.
    static QByteArray markedCell(const QByteArray& engineCell, const QByteArray& firstLabel);

    // Returns the cell to show for a row of the engine labelled label: unchanged the first
    // time its address is seen, marked afterwards.
    QByteArray cellFor(const QByteArray& caption, const QByteArray& engineCell,
                       const QByteArray& label);

  private:
    QHash<QByteArray, QByteArray> m_firstLabel;
};
