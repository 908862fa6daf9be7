#pragma once

#include <QByteArray>
#include <QString>

// The locale's 8-bit character set ("ANSI code page"): 8-bit text stays bytes in the core
// and is turned into display text only at the edge.
namespace Ansi {

QString toUnicode(const QByteArray& bytes);
QByteArray fromUnicode(const QString& text);
// Name of the character set in use (for instance "GBK" or "UTF-8").
QByteArray codecName();
// Overrides the character set (tests, or a user's choice); empty restores the locale's.
void setCodecName(const QByteArray& name);

} // namespace Ansi
