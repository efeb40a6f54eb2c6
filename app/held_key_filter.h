#pragma once
// One press, one command. A key held down repeats: the system sends its press again and
// again, each flagged as a repeat. Qt's push buttons click on every press of Return or
// Enter and its dialogs accept on every one, so that a held Return would run a button's
// command again and again, accept the save dialog that command opened with the name it
// offers, and answer the "Exit?" question before the user has seen it.
//
// Installed on the application, the filter drops the repeated presses and releases of
//   Return and Enter, for every widget: in a dialog any child (the file name field, the
//     list of files) passes them on to the dialog, which accepts;
//   Space, for buttons: a button pressed by Space clicks on its release; elsewhere (a
//     file name) a held Space still types.
// The first press acts as before, so every button, box and dialog answers a key once per
// press. Events that do not come from a held key pass untouched.
#include <QObject>

namespace arvelle {

class HeldKeyFilter final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // True (the event is dropped) for a repeat of Return, Enter or Space as above.
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace arvelle
