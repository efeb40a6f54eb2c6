#pragma once
// Centring a top-level window on the work area of its screen (the screen less its
// panels and docks): the main window when it first shows, the About window each time it
// opens and the "Exit?" question.
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace arvelle {

// Moves `window` so that the centre of its frame is the centre of the work area. The
// frame counts as far as the window system has told it: before a window is first
// mapped under a window manager only its client area is known.
inline void MoveToCentreOfWorkArea(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace arvelle
