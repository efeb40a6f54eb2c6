/*
 * Draws SVG resources into pixmaps and builds the application icon from whichever of its 16, 32
 * and 48 pixel drawings render.
 */
#include "pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace arvelle {

QPixmap RenderPicture(const QString& resource, QSize size) {
  if (!QFile::exists(resource)) return {};
  QSvgRenderer renderer(resource);
  if (!renderer.isValid()) return {};
  if (size.isEmpty()) size = renderer.defaultSize();
  // Both the asked size and the drawing's default are empty, e.g. 0×0: there is nothing to draw,
  // so the result is an empty pixmap.
  if (size.isEmpty()) return {};
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return picture;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int pixels : {16, 32, 48}) {
    QPixmap picture =
        RenderPicture(QStringLiteral(":/icon/arvelle_%1.svg").arg(pixels), QSize(pixels, pixels));
    if (!picture.isNull()) icon.addPixmap(picture);
  }
  return icon;
}

}  // namespace arvelle
