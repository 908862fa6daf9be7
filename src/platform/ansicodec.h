// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>

// The program's 8-bit text: it stays bytes in the core and becomes display text only at the
// edge. The program writes UTF-8, whatever the locale. It reads UTF-8 when the bytes are
// valid UTF-8, else the Chinese code page (GB18030, a superset of the GBK that Windows
// programs wrote), so files copied from such a program read right.
namespace Ansi {

QString toUnicode(const QByteArray& bytes);
QByteArray fromUnicode(const QString& text);
// Name of the character set text is written in ("UTF-8" unless overridden).
QByteArray codecName();
// Overrides the character set for both directions (tests); empty restores the rule above.
void setCodecName(const QByteArray& name);

} // namespace Ansi
