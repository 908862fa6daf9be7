// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/ansicodec.h"

#include "platform/override.h"
#include "platform/textcodec.h"

namespace {

// A function-local static, so the stored name is constructed on first use whichever caller comes
// first.
Override<QByteArray>& overrideName()
{
    static Override<QByteArray> name;
    return name;
}

} // namespace

namespace Ansi {

QByteArray codecName()
{
    const QByteArray name = overrideName().get();
    return name.isEmpty() ? QByteArray(TextCodec::Utf8) : name;
}

void setCodecName(const QByteArray& name)
{
    overrideName().set(name);
}

QString toUnicode(const QByteArray& bytes)
{
    const QByteArray name = overrideName().get();
    // With no name set, reading guesses the character set from the bytes while writing uses UTF-8
    // through codecName(); a set name rules both directions.
    return name.isEmpty() ? TextCodec::decodeGuessed(bytes) : TextCodec::decode(bytes, name);
}

QByteArray fromUnicode(const QString& text)
{
    return TextCodec::encode(text, codecName());
}

} // namespace Ansi
