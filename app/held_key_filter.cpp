#include "held_key_filter.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace arvelle {

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (!key->isAutoRepeat()) return false;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    case Qt::Key_Space:
      return qobject_cast<const QAbstractButton*>(watched) != nullptr;
    default:
      return false;
  }
}

}  // namespace arvelle
