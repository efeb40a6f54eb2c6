#pragma once
// One press, one command. A key held down repeats, and Qt's push buttons click on every
// press of Return or Enter and its dialogs accept on every one: a held Return would run a
// button's command again and again, accept the save dialog that command opened with the
// name it offers, and answer the "Exit?" question before the user has seen it.
//
// A repeat comes in one of two forms:
//   - a press (and a release) flagged as a repeat, as on Windows and Wayland;
//   - on X11, a release and a press of the key with the same time stamp, one right after
//     the other. Qt flags these only when the press has already arrived as it reads the
//     release, which it mostly has not; a person cannot let go of a key and press it again
//     within the same millisecond.
// Installed on the application, the filter drops the repeated presses (and the flagged
// repeated releases) of
//   Return and Enter, for every widget: in a dialog any child (the file name field, the
//     list of files) passes them on to the dialog, which accepts;
//   Space, for buttons: a button pressed by Space clicks on a release once it is down, so
//     without the repeated presses it clicks once (on X11 at the first repeat, whose
//     release cannot be told from the last one until the press that follows it); elsewhere
//     (a file name) a held Space still types.
// The first press acts as before, so every button, box and dialog answers a key once per
// press. Events that do not come from a held key pass untouched.
#include <QEvent>
#include <QObject>

namespace arvelle {

class HeldKeyFilter final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // True (the event is dropped) for a repeat of Return, Enter or Space as above.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The last key press or release seen. An event passed on to the parents of its receiver
  // is seen again; that changes nothing here.
  struct KeySeen {
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 timestamp = 0;
  };
  KeySeen last_;
};

}  // namespace arvelle
