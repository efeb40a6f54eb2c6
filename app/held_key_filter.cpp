/*
 * Remembers each key press or release in last_ and swallows a repeated press: one flagged as
 * auto-repeat, or a press with the same key and nonzero time stamp as the release just before it.
 * Return and Enter are swallowed for any receiver, Space only for buttons.
 */
#include "held_key_filter.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace arvelle {

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const KeySeen seen{event->type(), key->key(), key->timestamp()};
  // A time stamp of 0 is an event made inside the program, which carries no time.
  const bool pressAgainAtTheReleaseTime =
      seen.type == QEvent::KeyPress && seen.timestamp != 0 && last_.type == QEvent::KeyRelease &&
      last_.key == seen.key && last_.timestamp == seen.timestamp;
  // Updated before any return, so every key event, kept or dropped, is what the next event is
  // compared with.
  last_ = seen;
  if (!key->isAutoRepeat() && !pressAgainAtTheReleaseTime) return false;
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
