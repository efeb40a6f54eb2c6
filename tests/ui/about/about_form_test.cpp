/*
 * Checks the About dialog, TAboutForm, as a user meets it: a fixed white window with a
 * caption-only title bar, pictures, labels and a Close button at set places and fonts, focus only
 * on Close, centring on the work area, modality over its parent, and the keys and clicks that
 * close it. Cases that open the window go through showModalAndRun, which queues their checks to
 * run inside the modal loop and arms a guard timer, so a window that stays open ends the loop with
 * kStuckOpen instead of hanging the run. control finds child widgets by object name and stops the
 * whole run with qFatal when one is missing. Data-driven cases pair a _data slot that builds rows
 * with a slot that reads them through QFETCH.
 */
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "about/about_form.h"

using arvelle::TAboutForm;

namespace {

// ShowModal's result when the window did not close by itself and the guard had to close it.
constexpr int kStuckOpen = 42;

// Runs `inside` once the modal loop is running and returns ShowModal's result. A window that
// refuses to close is closed by a guard timer with kStuckOpen, so a fault fails instead of hanging.
int showModalAndRun(TAboutForm& form, const std::function<void()>& inside) {
  // A zero-delay timer fires only once an event loop runs, that is after ShowModal has entered its
  // modal loop, so `inside` sees the window open; with form as context the call is dropped if form
  // is gone first.
  QTimer::singleShot(0, &form, inside);
  // The guard lives on this frame, which ShowModal blocks until the loop ends, so it stays armed
  // for the whole opening.
  QTimer guard;
  guard.setSingleShot(true);
  // done(kStuckOpen) ends the modal loop with a code no test expects, so a window that ignores its
  // close request makes the result comparison fail.
  QObject::connect(&guard, &QTimer::timeout, &form, [&form] { form.done(kStuckOpen); });
  guard.start(5000);
  // Callers compare this with QDialog::Rejected; kStuckOpen here means the guard, not the window,
  // ended the loop after 5000 ms.
  return form.ShowModal();
}

template <typename Widget>
Widget* control(const TAboutForm& form, const char* name) {
  // findChild searches all descendants, so the control may sit inside nested widgets.
  auto* widget = form.findChild<Widget*>(QString::fromLatin1(name));
  if (widget == nullptr) {
    // qFatal aborts the test binary rather than failing one case, so callers never receive a null
    // pointer.
    qFatal("the About window has no control %s", name);
  }
  return widget;
}

}  // namespace

// QtTest runs each private slot as one case; a slot named X_data supplies the rows for slot X.
class AboutFormTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIsFixedSizeWhiteAndCaptioned();
  void titleBarShowsTheCaptionAlone();
  void picturesAndButtonAtTheirPlaces_data();
  void picturesAndButtonAtTheirPlaces();
  void labelsAtTheirPlacesSizedToTheirText_data();
  void labelsAtTheirPlacesSizedToTheirText();
  void fontsOfWindowAndLabels();
  void picturesAtTheirNaturalSize_data();
  void picturesAtTheirNaturalSize();
  void closeIsTheOnlyControlTakingFocus();
  void opensCentredOnTheWorkAreaEveryTime();
  void parentWindowTakesNoInputWhileOpen();
  void keysThatCloseIt_data();
  void keysThatCloseIt();
  void clickOnCloseHidesItAndItOpensAgain();
};

void AboutFormTest::windowIsFixedSizeWhiteAndCaptioned() {
  TAboutForm form;
  QCOMPARE(form.windowTitle(), QStringLiteral("About"));
  // Equal size, minimum and maximum leave the user no way to resize the window.
  QCOMPARE(form.size(), QSize(448, 335));
  QCOMPARE(form.minimumSize(), QSize(448, 335));
  QCOMPARE(form.maximumSize(), QSize(448, 335));

  // Spots where no control lies, and the ground around a label's text, show the window colour,
  // whatever colours the main window's style gives its own controls.
  QWidget mainWindow;
  // Style sheets cascade to child widgets, so `child` would inherit this grey ground unless the
  // form sets its own colour; grabbing both windows shows the white holds either way.
  mainWindow.setStyleSheet(QStringLiteral("* { background: rgb(212, 208, 200); }"));
  TAboutForm child(&mainWindow);
  for (TAboutForm* window : {&form, &child}) {
    const QImage image = window->grab().toImage();
    for (const QPoint spot :
         {QPoint(440, 5), QPoint(440, 320), QPoint(235, 260), QPoint(230, 5), QPoint(243, 8)}) {
      // The spots are in window coordinates, inside the 448 by 335 area checked above.
      QCOMPARE(image.pixelColor(spot), QColor(Qt::white));
    }
  }
}

void AboutFormTest::titleBarShowsTheCaptionAlone() {
  TAboutForm form;
  const Qt::WindowFlags flags = form.windowFlags();
  // WindowType_Mask strips the hint bits, so the window type must be exactly Qt::Dialog.
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
  // CustomizeWindowHint switches off the default title-bar buttons, leaving only the hints set
  // explicitly.
  QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  for (const Qt::WindowType button :
       {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
        Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint}) {
    // On failure the offending hint is printed in hex.
    QVERIFY2(!flags.testFlag(button), qPrintable(QString::number(button, 16)));
  }
}

void AboutFormTest::picturesAndButtonAtTheirPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  // Rectangles are x, y, width, height relative to the window.
  QTest::newRow("Image1 base plate") << "Image1" << QRect(8, 8, 215, 322);
  QTest::newRow("Image2 logo") << "Image2" << QRect(229, 30, 195, 122);
  QTest::newRow("BitBtn2 Close") << "BitBtn2" << QRect(277, 291, 115, 39);
}

void AboutFormTest::picturesAndButtonAtTheirPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  TAboutForm form;
  QCOMPARE(control<QWidget>(form, qPrintable(name))->geometry(), geometry);
}

void AboutFormTest::labelsAtTheirPlacesSizedToTheirText_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("place");
  QTest::addColumn<QString>("text");
  // Each row names a label, the top-left corner it must have and the exact text it shows.
  QTest::newRow("Label4 name") << "Label4" << QPoint(242, 8) << "Arvelle";
  QTest::newRow("Label5 version") << "Label5" << QPoint(357, 8) << "v.2.0";
  QTest::newRow("Label3 contact") << "Label3" << QPoint(229, 180)
                                  << "https://www.arvelle.example.org";
  QTest::newRow("Label2 makers") << "Label2" << QPoint(268, 202) << "The Arvelle developers";
  QTest::newRow("Label1 dates") << "Label1" << QPoint(273, 224)
                                << QString::fromUtf8("© 2024-2026 Arvelle");
}

void AboutFormTest::labelsAtTheirPlacesSizedToTheirText() {
  QFETCH(QString, name);
  QFETCH(QPoint, place);
  QFETCH(QString, text);
  TAboutForm form;
  const auto* label = control<QLabel>(form, qPrintable(name));
  QCOMPARE(label->text(), text);
  QCOMPARE(label->pos(), place);
  // The height is fixed at 16 while the width follows the text.
  QCOMPARE(label->height(), 16);
  // The whole text is visible, inside the window.
  QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
  // Matching sizeHint means the label is neither clipped nor padded to a wider fixed width.
  QCOMPARE(label->width(), label->sizeHint().width());
  // QRect::right() is left + width - 1, so this keeps the last pixel of the label inside the
  // window.
  QVERIFY(label->geometry().right() < form.width());
}

void AboutFormTest::fontsOfWindowAndLabels() {
  TAboutForm form;
  // ensurePolished applies style and fonts now, so the fonts read below are the ones the window
  // will show.
  form.ensurePolished();
  QCOMPARE(form.font().family(), QStringLiteral("Tahoma"));
  // pixelSize is -1 for a font set in points, so this also checks the size was set in pixels.
  QCOMPARE(form.font().pixelSize(), 11);
  const auto* close = control<QPushButton>(form, "BitBtn2");
  QCOMPARE(close->font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(close->font().pixelSize(), 11);
  for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
    const QFont font = control<QLabel>(form, name)->font();
    QCOMPARE(font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(font.pixelSize(), 13);
    QVERIFY(!font.bold() && !font.italic());
  }
}

void AboutFormTest::picturesAtTheirNaturalSize_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("resource");
  QTest::addColumn<QSize>("naturalSize");
  QTest::newRow("base plate") << "Image1"
                              << ":/pictures/base_plate.svg" << QSize(215, 322);
  QTest::newRow("logo") << "Image2"
                        << ":/pictures/logo.png" << QSize(195, 122);
}

void AboutFormTest::picturesAtTheirNaturalSize() {
  QFETCH(QString, name);
  QFETCH(QString, resource);
  QFETCH(QSize, naturalSize);
  TAboutForm form;
  const QPixmap picture = control<QLabel>(form, qPrintable(name))->pixmap();
  // A ":/" path names a compiled-in Qt resource; the case follows whichever way the build went.
  if (QFile::exists(resource)) {
    QCOMPARE(picture.size(), naturalSize);
    // The picture keeps its transparency.
    QVERIFY(picture.hasAlphaChannel());
  } else {
    // A missing picture leaves an empty place rather than failing the window.
    QVERIFY(picture.isNull());
  }
}

void AboutFormTest::closeIsTheOnlyControlTakingFocus() {
  TAboutForm form;
  const auto* close = control<QPushButton>(form, "BitBtn2");
  QCOMPARE(close->text(), QStringLiteral("Close"));
  QCOMPARE(close->iconSize(), QSize(24, 24));
  // The icon is present exactly when its resource is compiled in.
  QCOMPARE(close->icon().isNull(), !QFile::exists(QStringLiteral(":/glyphs/exit_cross.svg")));
  QVERIFY(close->focusPolicy() != Qt::NoFocus);
  // findChildren is recursive, so every descendant but Close, labels and pictures included, must
  // refuse focus.
  for (const QWidget* widget : form.findChildren<QWidget*>()) {
    if (widget != close) {
      QVERIFY2(widget->focusPolicy() == Qt::NoFocus, qPrintable(widget->objectName()));
    }
  }
}

void AboutFormTest::opensCentredOnTheWorkAreaEveryTime() {
  TAboutForm form;
  // availableGeometry leaves out areas taken by the desktop's panels.
  const QRect workArea = form.screen()->availableGeometry();
  // Three openings show that the window centres itself again after being moved while open.
  for (int opening = 0; opening < 3; ++opening) {
    QRect frameWhileOpen;
    const int result = showModalAndRun(form, [&form, &frameWhileOpen, workArea] {
      // frameGeometry includes the window frame, so the centre compared is that of the whole
      // window.
      frameWhileOpen = form.frameGeometry();
      form.move(workArea.topLeft() + QPoint(5, 7));  // the user drags it away before closing
      // BitBtn2Click closes the window, which the result check then expects as Rejected.
      form.BitBtn2Click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // One pixel of slack covers integer halving; QRect::center() rounds, so an odd difference in
    // sizes leaves the centres one pixel apart.
    QVERIFY2(std::abs(frameWhileOpen.center().x() - workArea.center().x()) <= 1,
             qPrintable(QString::number(opening)));
    QVERIFY2(std::abs(frameWhileOpen.center().y() - workArea.center().y()) <= 1,
             qPrintable(QString::number(opening)));
  }
}

void AboutFormTest::parentWindowTakesNoInputWhileOpen() {
  QWidget mainWindow;
  mainWindow.resize(400, 200);
  QPushButton button(QStringLiteral("Calculations"), &mainWindow);
  button.setGeometry(10, 10, 150, 40);
  mainWindow.show();
  // Input can only be synthesised once the window is really shown on screen.
  QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
  QSignalSpy clicks(&button, &QPushButton::clicked);
  // The button is a direct child of the top-level window, so its geometry is already in that
  // window's coordinates.
  const QPoint onButton = button.geometry().center();

  TAboutForm form(&mainWindow);
  bool modalWhileOpen = false;
  const int result = showModalAndRun(form, [&] {
    // Read from inside the modal loop, while the form is the active modal widget.
    modalWhileOpen = QApplication::activeModalWidget() == &form;
    // The click and the Space key go to the main window's QWindow, where modality must block them.
    QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {}, onButton);
    QTest::keyClick(mainWindow.windowHandle(), Qt::Key_Space);
    form.BitBtn2Click();
  });
  QCOMPARE(result, int(QDialog::Rejected));
  QVERIFY(modalWhileOpen);
  QCOMPARE(clicks.count(), 0);

  // Once the window has closed the same click reaches the main window again.
  QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {}, onButton);
  QCOMPARE(clicks.count(), 1);
}

void AboutFormTest::keysThatCloseIt_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("closes");
  // Modifiers are kept as int for the data column and cast back in the test.
  const int none = Qt::NoModifier;
  QTest::newRow("Return") << int(Qt::Key_Return) << none << true;
  QTest::newRow("Enter") << int(Qt::Key_Enter) << none << true;
  // Keypad Enter differs from Enter only by KeypadModifier.
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
  QTest::newRow("Space") << int(Qt::Key_Space) << none << true;
  // Escape must leave the window open, unlike a plain QDialog, which rejects on Escape.
  QTest::newRow("Escape") << int(Qt::Key_Escape) << none << false;
}

void AboutFormTest::keysThatCloseIt() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, closes);
  TAboutForm form;
  // Twice: the second opening must behave like the first.
  for (int opening = 0; opening < 2; ++opening) {
    bool closeFocused = false;
    bool openAfterKey = false;
    const int result = showModalAndRun(form, [&] {
      // Focus is read before the key so the key is known to reach Close.
      closeFocused = form.focusWidget() == control<QPushButton>(form, "BitBtn2");
      // A key sent to the window handle goes to its focus widget, here Close.
      QTest::keyClick(form.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      openAfterKey = form.isVisible();
      // A window still open is closed by BitBtn2Click, so the loop ends with Rejected rather than
      // by the guard.
      if (openAfterKey) {
        form.BitBtn2Click();
      }
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(closeFocused);
    // The window stays open after the key exactly for the rows where the key must not close it.
    QCOMPARE(openAfterKey, !closes);
    QVERIFY(!form.isVisible());
  }
}

void AboutFormTest::clickOnCloseHidesItAndItOpensAgain() {
  TAboutForm form;
  // QPointer turns null if the form is deleted, so `alive` shows that closing only hid it.
  QPointer<TAboutForm> alive(&form);
  for (int opening = 0; opening < 2; ++opening) {
    bool shown = false;
    const int result = showModalAndRun(form, [&] {
      shown = form.isVisible();
      auto* close = control<QPushButton>(form, "BitBtn2");
      // A real mouse click at the button's centre, so the close path goes through the clicked
      // signal.
      QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(shown);
    QVERIFY(!form.isVisible());
    QVERIFY(alive);
  }
}

// QTEST_MAIN creates the application object and runs every private slot in declaration order.
QTEST_MAIN(AboutFormTest)
#include "about_form_test.moc"
