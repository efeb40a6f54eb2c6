/*
 * Draws the splash as a frameless, stay-on-top, non-activating top-level window: a white
 * background with the picture centred in it, placed in the middle of the primary screen. The
 * window's fixed size is the picture's logical size plus kBorderMargin on each side, or
 * kSizeWithoutPicture when there is no picture.
 */
#include "splash_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace arvelle {

SplashWindow::SplashWindow(const QPixmap& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      picture_(picture) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The splash must not keep the program alive once the main window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(SizeFor(picture_));

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Integer halves of the leftover space centre the window within the primary screen's geometry.
  move(screen.topLeft() + QPoint((screen.width() - width()) / 2, (screen.height() - height()) / 2));
}

QSize SplashWindow::SizeFor(const QPixmap& picture) {
  if (picture.isNull()) {
    return kSizeWithoutPicture;
  }
  // The device-independent size keeps a high-DPI pixmap at its logical size.
  return picture.deviceIndependentSize().toSize() + QSize(2 * kBorderMargin, 2 * kBorderMargin);
}

QPoint SplashWindow::PicturePosition(QSize windowSize, QSize pictureSize) {
  // Centres within the window less one pixel. A 560 × 410 window and a 550 × 400 picture give (4,
  // 4).
  const QSize inner = windowSize - QSize(1, 1);
  return {(inner.width() - pictureSize.width()) / 2, (inner.height() - pictureSize.height()) / 2};
}

void SplashWindow::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!picture_.isNull()) {
    const QSize pictureSize = picture_.deviceIndependentSize().toSize();
    painter.drawPixmap(PicturePosition(size(), pictureSize), picture_);
  }
}

}  // namespace arvelle
