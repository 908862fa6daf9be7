#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

// The pictures of the category, auxiliary and domain pages, drawn rather than shipped.
namespace PagePictures {

// A banner: a gradient in the colour with the title and a smaller second line in white.
QPixmap banner(const QString& title, const QString& subtitle, const QColor& color, QSize size);

} // namespace PagePictures

// A picture that acts as a link: hand cursor, clicked() on a left click.
class PictureLink : public QLabel
{
    Q_OBJECT
  public:
    PictureLink(const QString& objectName, const QPixmap& picture, QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
