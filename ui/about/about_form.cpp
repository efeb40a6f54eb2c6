#include "about/about_form.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui_about_form.h"
#include "work_area/work_area.h"

#if ARVELLE_HAS_XCB && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace arvelle {

namespace {

// The title bar with the caption alone, under X11. Qt asks the window manager for a title and a
// border without a window menu or buttons (the Motif decorations), but names the window's
// functions only together with some button; without functions a window manager offers them all,
// close included. This writes the Motif hints whole: decorations border and title, functions move
// only. Window managers that follow the Motif functions then draw no close, minimise or maximise
// button. Openbox follows only the decorations' title and border: it keeps its icon, minimise and
// close buttons on every dialog with a title bar. Does nothing on other platforms.
void AskForTheCaptionAlone([[maybe_unused]] QWidget& window) {
#if ARVELLE_HAS_XCB && QT_CONFIG(xcb)
  // The offscreen platform offers the same interface without a connection of its own.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  static constexpr char kName[] = "_MOTIF_WM_HINTS";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr);
  if (atom == nullptr) return;
  constexpr std::uint32_t kFunctionsGiven = 1u << 0, kDecorationsGiven = 1u << 1;
  constexpr std::uint32_t kMove = 1u << 2;
  constexpr std::uint32_t kBorder = 1u << 1, kTitle = 1u << 3;
  // flags, functions, decorations, input mode, status
  const std::uint32_t hints[5] = {kFunctionsGiven | kDecorationsGiven, kMove, kBorder | kTitle, 0,
                                  0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      atom->atom, atom->atom, 32, 5, hints);
  xcb_flush(connection);
  std::free(atom);
#endif
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::AboutForm>()) {
  ui_->setupUi(this);
  new RecentreWhenFramed(*this);
  connect(ui_->BitBtn2, &QPushButton::clicked, this, &TAboutForm::BitBtn2Click);

  // The labels were laid out to size themselves to their text: keep each one's place and line
  // height and give it the width its text needs in the font actually available.
  ensurePolished();
  for (QLabel* label : {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label5}) {
    label->resize(label->sizeHint().width(), label->height());
  }
}

TAboutForm::~TAboutForm() = default;

int TAboutForm::ShowModal() {
  // A window's position is that of its frame. Creating the native window first lets the window
  // system tell its frame before the first opening where it can.
  create();
  AskForTheCaptionAlone(*this);
  MoveToCentreOfWorkArea(*this);
  ui_->BitBtn2->setFocus(Qt::OtherFocusReason);
  return exec();
}

void TAboutForm::BitBtn2Click() { reject(); }

void TAboutForm::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace arvelle
