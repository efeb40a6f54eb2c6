#pragma once
// Centring a top-level window on the work area of its screen (the screen less its
// panels and docks): the main window when it first shows, the About window each time it
// opens and the "Exit?" question.
#include <QEvent>
#include <QObject>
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

// Centres its window on the work area once more as soon as a window manager has put its frame
// around it: the frame (the title bar above all) is known only after the window is mapped, so
// the centring before that leaves the window too low by half the title bar. Acts once per
// showing, on the first move or activation that finds the frame known; without a window
// manager there is no frame and it never acts.
class RecentreWhenFramed final : public QObject {
 public:
  explicit RecentreWhenFramed(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_) {
      const QEvent::Type type = event->type();
      if (type == QEvent::Show) pending_ = true;
      if (pending_ && (type == QEvent::Move || type == QEvent::WindowActivate) &&
          window_.frameGeometry().size() != window_.size()) {
        pending_ = false;
        MoveToCentreOfWorkArea(window_);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
  bool pending_ = false;
};

}  // namespace arvelle
