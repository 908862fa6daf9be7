// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The mark-up of the engine and marker cells. Only the tags this program writes itself are
// understood: <IMG src="idx:N"> (picture N of the list's picture list), <A href="..."> ..
// </A> (a link) and <FONT color="clName"> .. </FONT> (a named colour). Anything else,
// including every other tag and any entity, is text and is shown as it stands, so a cell
// that came from a page or a record file can never load a picture or run anything.
namespace Markup {

struct Piece
{
    enum Kind { Text, Image };
    Kind kind = Text;
    QString text;   // Text
    int image = -1; // Image: index into the picture list
    QColor color;   // Text: invalid for the list's own colour
    QString href;   // Text: the link's address, empty when not a link

    bool operator==(const Piece&) const = default;
};

QList<Piece> parse(const QString& cell);
// The text the pieces show, without pictures.
QString plainText(const QList<Piece>& pieces);
// A colour by its program name ("clgreen", "clBlue", ... in any letter case); invalid
// when unknown.
QColor namedColor(const QString& name);

} // namespace Markup
