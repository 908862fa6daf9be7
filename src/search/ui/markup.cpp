// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/markup.h"

#include <QRegularExpression>

namespace Markup {

namespace {

// A recognised tag and its value: the image index digits, the link target or the colour name; None
// for anything else.
struct Tag
{
    enum Kind { None, Img, LinkOpen, LinkClose, FontOpen, FontClose };
    Kind kind = None;
    QString value;
};

// One attribute value: double-quoted, single-quoted or bare.
const QString kValue = QStringLiteral(R"re((?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re");

// Returns whichever of the three value alternatives matched. A quoted empty value ("") still
// counts as matched and gives an empty string.
QString captured(const QRegularExpressionMatch& match)
{
    for (int i = 1; i <= 3; ++i)
        if (match.capturedStart(i) >= 0)
            return match.captured(i);
    return {};
}

// The tag at the start of text (which begins with "<"), when it is one of ours.
Tag readTag(const QString& text, qsizetype* length)
{
    // Every pattern is anchored at the "<", takes exactly one attribute and must end with ">", in
    // any letter case. So "<A HREF='x'>" matches, while "<a href=x target=y>" does not and stays
    // as text.
    static const QRegularExpression img(QStringLiteral(R"(^<img\s+src\s*=\s*)") + kValue +
                                            QStringLiteral(R"(\s*>)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression link(QStringLiteral(R"(^<a\s+href\s*=\s*)") + kValue +
                                             QStringLiteral(R"(\s*>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression font(QStringLiteral(R"(^<font\s+color\s*=\s*)") + kValue +
                                             QStringLiteral(R"(\s*>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression linkEnd(QStringLiteral(R"(^</a\s*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fontEnd(QStringLiteral(R"(^</font\s*>)"),
                                            QRegularExpression::CaseInsensitiveOption);

    QRegularExpressionMatch match = img.match(text);
    if (match.hasMatch()) {
        // The image source must be "idx:" and one to four digits. For example, "idx:12" gives the
        // value "12"; any other source makes the tag None.
        static const QRegularExpression index(QStringLiteral(R"(^idx:(\d{1,4})$)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch idx = index.match(captured(match));
        if (!idx.hasMatch())
            return {};
        *length = match.capturedLength(0);
        return {Tag::Img, idx.captured(1)};
    }
    if ((match = link.match(text)).hasMatch()) {
        *length = match.capturedLength(0);
        return {Tag::LinkOpen, captured(match)};
    }
    if ((match = font.match(text)).hasMatch()) {
        // A font tag whose colour is not one of the known names is not a tag, and its text is
        // shown as written.
        if (!namedColor(captured(match)).isValid())
            return {};
        *length = match.capturedLength(0);
        return {Tag::FontOpen, captured(match)};
    }
    if ((match = linkEnd.match(text)).hasMatch()) {
        *length = match.capturedLength(0);
        return {Tag::LinkClose, {}};
    }
    if ((match = fontEnd.match(text)).hasMatch()) {
        *length = match.capturedLength(0);
        return {Tag::FontClose, {}};
    }
    return {};
}

} // namespace

// A case-insensitive lookup among the sixteen names below. An unknown name gives an invalid
// QColor, which readTag uses to refuse the font tag.
QColor namedColor(const QString& name)
{
    static const struct
    {
        const char* name;
        QRgb rgb;
    } colors[] = {
        {"clblack", 0x000000}, {"clmaroon", 0x800000},  {"clgreen", 0x008000},
        {"clolive", 0x808000}, {"clnavy", 0x000080},    {"clpurple", 0x800080},
        {"clteal", 0x008080},  {"clgray", 0x808080},    {"clsilver", 0xc0c0c0},
        {"clred", 0xff0000},   {"cllime", 0x00ff00},    {"clyellow", 0xffff00},
        {"clblue", 0x0000ff},  {"clfuchsia", 0xff00ff}, {"claqua", 0x00ffff},
        {"clwhite", 0xffffff},
    };
    const QString lower = name.toLower();
    for (const auto& color : colors)
        if (lower == QLatin1String(color.name))
            return QColor(color.rgb);
    return {};
}

QList<Piece> parse(const QString& cell)
{
    QList<Piece> pieces;
    // The top of the colour stack colours the text; each "</font>" pops one entry.
    QList<QColor> colors; // open FONT tags, innermost last
    QString href;
    bool inLink = false;

    // Appends text under the current colour and link. Text with the same colour and link as the
    // last text piece is merged into it, so a run split by a refused "<" stays one piece.
    auto addText = [&](QStringView text) {
        if (text.isEmpty())
            return;
        const QColor color = colors.isEmpty() ? QColor() : colors.last();
        const QString link = inLink ? href : QString();
        if (!pieces.isEmpty() && pieces.last().kind == Piece::Text &&
            pieces.last().color == color && pieces.last().href == link) {
            pieces.last().text += text;
            return;
        }
        Piece piece;
        piece.text = text.toString();
        piece.color = color;
        piece.href = link;
        pieces.append(piece);
    };

    const QStringView text(cell);
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        if (open < 0) {
            addText(text.mid(pos));
            break;
        }
        addText(text.mid(pos, open - pos));
        qsizetype length = 0;
        // readTag sees the rest of the cell from this "<", because its patterns are anchored
        // there.
        const Tag tag = readTag(cell.mid(open), &length);
        bool used = true;
        switch (tag.kind) {
        case Tag::Img: {
            Piece piece;
            piece.kind = Piece::Image;
            piece.image = tag.value.toInt();
            pieces.append(piece);
            break;
        }
        case Tag::LinkOpen:
            // Links do not nest: an "<a>" inside a link is kept as literal text and the first
            // target stays.
            if (inLink) {
                used = false;
                break;
            }
            inLink = true;
            href = tag.value;
            break;
        case Tag::LinkClose:
            // A "</a>" outside a link is kept as literal text.
            used = inLink;
            inLink = false;
            href.clear();
            break;
        case Tag::FontOpen:
            // The colour was already checked valid in readTag, so the pushed value is a real
            // colour.
            colors.append(namedColor(tag.value));
            break;
        case Tag::FontClose:
            // A "</font>" with no open font tag is kept as literal text.
            used = !colors.isEmpty();
            if (used)
                colors.removeLast();
            break;
        case Tag::None:
            used = false;
            break;
        }
        if (used) {
            pos = open + length;
        } else {
            // An unused "<" becomes one character of text, and the scan goes on right after it.
            // For example, "a<b>c" ends up as the single text piece "a<b>c".
            addText(text.mid(open, 1));
            pos = open + 1;
        }
    }
    return pieces;
}

QString plainText(const QList<Piece>& pieces)
{
    // Joins the text pieces only: images are dropped, and colours and link targets are lost.
    QString text;
    for (const Piece& piece : pieces)
        if (piece.kind == Piece::Text)
            text += piece.text;
    return text;
}

} // namespace Markup
