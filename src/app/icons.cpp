/*
 * Draws small pictures at run time instead of loading image files. glyph paints a rounded,
 * vertically shaded tile with white bold text on it. legendImage picks a fixed character and
 * colour by index and draws them through glyph at 16 pixels.
 */
#include "app/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace Icons {

QIcon glyph(const QString& text, const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, color.lighter(135));
    fill.setColorAt(1, color.darker(115));
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(fill);
    const double radius = size / 5.0;
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), radius, radius);
    QFont font(QStringLiteral("宋体"));
    // One character takes 3/5 of the tile and two or more take 2/5. At 16 pixels that is 9 against
    // 6 pixels after integer division.
    font.setPixelSize(text.size() > 1 ? size * 2 / 5 : size * 3 / 5);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

QIcon legendImage(int index)
{
    static const struct
    {
        const char* text;
        QRgb color;
    } images[] = {
        {"U", 0x2e7d32},  {"搜", 0x1565c0}, {"链", 0x6a1b9a}, {"详", 0xef6c00}, {"工", 0x455a64},
        {"查", 0xc62828}, {"览", 0x00838f}, {"默", 0x283593}, {"?", 0x8d6e63},  {"设", 0x546e7a},
        {"新", 0xad1457}, {"蛛", 0x4e342e}, {"图", 0x00695c}, {"存", 0x37474f}, {"介", 0x9e9d24},
    };
    // An index outside the 15 entries gives a null QIcon.
    if (index < 0 || index >= int(std::size(images)))
        return {};
    return glyph(QString::fromUtf8(images[index].text), QColor(images[index].color), 16);
}

} // namespace Icons
