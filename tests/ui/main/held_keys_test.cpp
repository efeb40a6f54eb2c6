// A held key acts once. The system reports a key held down as a press, then pairs of
// release and press, then the release. The pairs come in two forms, and the cases run
// both: flagged as repeats (sent through the window system's key path to the window that
// is active at each step, the modal box or dialog once one is up), and as X11 sends them,
// unflagged but with the release and the press at the same time stamp (sent to the focus
// widget of that window). They check that each button ran its command once and that no
// box or dialog was answered by a repeat.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "about/about_form.h"
#include "app/application.h"
#include "main/fonts.h"
#include "main/main_window.h"
#include "modal_driver.h"

using arvelle::TAboutForm;
using arvelle::TForm1;
using arvelle::test::DriveNextDialog;

namespace {

constexpr int kStepMs = 5;
constexpr int kRepeats = 6;
// Time for whatever a key set off to come up (a box, a dialog) before the state is read.
constexpr int kSettleMs = 60;

// Keys go to the active window: the modal box or dialog when one is up.
QWindow* ActiveWindow(QWidget* main) {
  QWidget* modal = QApplication::activeModalWidget();
  return (modal != nullptr ? modal : main)->windowHandle();
}

QString TextOf(int key) {
  if (key == Qt::Key_Space) return QStringLiteral(" ");
  return QStringLiteral("\r");
}

// How the repeats of a held key come.
enum class Repeats { Flagged, X11 };

// The time stamp of the next key event sent the X11 way: X11 counts milliseconds.
quint64 nextTimestamp = 1000000;

// Sends one key event; `repeat` flags it in the flagged form only, as X11 flags none.
void SendKey(Repeats form, QWidget* main, QEvent::Type type, int key,
             Qt::KeyboardModifiers modifiers, bool repeat, quint64 timestamp) {
  if (form == Repeats::Flagged) {
    qt_handleKeyEvent(ActiveWindow(main), type, key, modifiers, TextOf(key), repeat);
    return;
  }
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr) window = main;
  QWidget* receiver = window->focusWidget() != nullptr ? window->focusWidget() : window;
  QKeyEvent event(type, key, modifiers, TextOf(key));
  event.setTimestamp(timestamp);
  QApplication::sendEvent(receiver, &event);
}

// Holds `key` as the system reports it, then runs `after` once whatever the release set
// off has had time to come up. Each step is a timer of its own and schedules the next
// before it sends its key, because a key that opens a modal box returns only once the
// box has closed.
void Hold(Repeats form, QWidget* main, int key, Qt::KeyboardModifiers modifiers,
          std::function<void()> after, int step = 0) {
  QTimer::singleShot(kStepMs, main, [=] {
    if (step <= kRepeats) {
      Hold(form, main, key, modifiers, after, step + 1);
    } else {
      QTimer::singleShot(kSettleMs, main, after);
    }
    nextTimestamp += 40;
    if (step == 0) {
      SendKey(form, main, QEvent::KeyPress, key, modifiers, false, nextTimestamp);
    } else if (step <= kRepeats) {
      SendKey(form, main, QEvent::KeyRelease, key, modifiers, true, nextTimestamp);
      SendKey(form, main, QEvent::KeyPress, key, modifiers, true, nextTimestamp);
    } else {
      SendKey(form, main, QEvent::KeyRelease, key, modifiers, false, nextTimestamp);
    }
  });
}

struct HeldKey {
  const char* name;
  int key;
  int modifiers;
  Repeats form;
};

// Each key that presses a button or answers a dialog, with each form of repeats.
std::vector<HeldKey> HeldKeys(bool withSpace = true) {
  std::vector<HeldKey> keys;
  for (const Repeats form : {Repeats::Flagged, Repeats::X11}) {
    keys.push_back({form == Repeats::Flagged ? "Return, flagged" : "Return, X11", Qt::Key_Return,
                    Qt::NoModifier, form});
    keys.push_back({form == Repeats::Flagged ? "Enter, flagged" : "Enter, X11", Qt::Key_Enter,
                    Qt::KeypadModifier, form});
    if (withSpace) {
      keys.push_back({form == Repeats::Flagged ? "Space, flagged" : "Space, X11", Qt::Key_Space,
                      Qt::NoModifier, form});
    }
  }
  return keys;
}

// What stands open: "About", "Exit?", "Error", "Save" or "" for nothing.
QString OpenModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return {};
  if (qobject_cast<TAboutForm*>(modal) != nullptr) return QStringLiteral("About");
  if (qobject_cast<QFileDialog*>(modal) != nullptr) return QStringLiteral("Save");
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    return box->icon() == QMessageBox::Critical ? QStringLiteral("Error") : box->text();
  }
  return modal->metaObject()->className();
}

// The sheet names of the workbook at `path`, as xlrd reads them.
QStringList SheetNames(const QString& path) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, xlrd\n"
                               "print('\\n'.join(xlrd.open_workbook(sys.argv[1]).sheet_names()))"),
                path});
  if (!python.waitForFinished(30000) || python.exitCode() != 0) return {QStringLiteral("unread")};
  return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

class HeldKeysTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TAboutForm> about_;
  int aboutShown_ = 0;

  template <typename Widget = QWidget>
  Widget* Control(const QString& name) const {
    auto* widget = form_->findChild<Widget*>(name);
    if (widget == nullptr) qFatal("no control %s", qPrintable(name));
    return widget;
  }

  // Saves once through the dialog, by a single press of Return, into `folder`/`name`.
  void SaveOnceTo(const QString& folder, const QString& name) {
    DriveNextDialog<QFileDialog>([folder, name](QFileDialog* dialog) {
      dialog->setDirectory(folder);
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(field != nullptr);
      field->setText(name);
      QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(Control("Save_BitBtn"), Qt::LeftButton);
  }

  // Closes whatever stands open, the way the user means to.
  static void Answer(const QString& open) {
    QWidget* modal = QApplication::activeModalWidget();
    if (open == "About") {
      static_cast<TAboutForm*>(modal)->BitBtn2Click();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->button(box->icon() == QMessageBox::Critical ? QMessageBox::Ok : QMessageBox::No)
          ->click();
    } else if (modal != nullptr) {
      modal->close();
    }
  }

 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    about_ = std::make_unique<TAboutForm>(form_.get());
    aboutShown_ = 0;
    form_->SetAboutHandler([this] {
      ++aboutShown_;
      about_->ShowModal();
    });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void cleanup() {
    about_.reset();
    form_.reset();
  }

  void heldOnAButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("failingInputs");  // "Calculations" then fails: the error box
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("open");  // what stands open once the key is released
    QTest::addColumn<int>("form");
    for (const HeldKey& key : HeldKeys()) {
      QTest::addRow("Calculations, %s", key.name)
          << "BitBtn2" << false << key.key << key.modifiers << "" << int(key.form);
      QTest::addRow("Calculations failing, %s", key.name)
          << "BitBtn2" << true << key.key << key.modifiers << "Error" << int(key.form);
      QTest::addRow("About, %s", key.name)
          << "BitBtn1" << false << key.key << key.modifiers << "About" << int(key.form);
      QTest::addRow("Exit, %s", key.name)
          << "BitBtn3" << false << key.key << key.modifiers << "Exit?" << int(key.form);
      QTest::addRow("Save, %s", key.name)
          << "Save_BitBtn" << false << key.key << key.modifiers << "Save" << int(key.form);
    }
  }

  // The button runs its command once, and what the command opened is still waiting for
  // the user: the repeats neither answered it nor pressed the button again.
  void heldOnAButton() {
    QFETCH(QString, button);
    QFETCH(bool, failingInputs);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, open);
    QFETCH(int, form);
    if (failingInputs) Control<QLineEdit>("n_Edit")->setText("abc");
    auto* pressed = Control<QPushButton>(button);
    QSignalSpy clicks(pressed, &QPushButton::clicked);
    pressed->setFocus();

    QString openAfterHold = "not read";
    bool done = false;
    Hold(Repeats(form), form_.get(), key, Qt::KeyboardModifiers(modifiers), [&] {
      openAfterHold = OpenModal();
      Answer(openAfterHold);
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(openAfterHold, open);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(aboutShown_, button == "BitBtn1" ? 1 : 0);
    QVERIFY(form_->isVisible());
  }

  void heldInTheAboutWindow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("form");
    for (const HeldKey& key : HeldKeys()) {
      QTest::addRow("%s", key.name) << key.key << key.modifiers << int(key.form);
    }
  }

  // "Close" closes the About window at the first press; the repeats then reach the main
  // window, whose "About" has the focus, and must not open it again.
  void heldInTheAboutWindow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, form);
    auto* aboutButton = Control<QPushButton>("BitBtn1");
    aboutButton->setFocus();
    QSignalSpy aboutClicks(aboutButton, &QPushButton::clicked);
    QString openAfterHold = "not read";
    bool done = false;
    QTimer::singleShot(0, form_.get(), [this] { about_->ShowModal(); });
    Hold(Repeats(form), form_.get(), key, Qt::KeyboardModifiers(modifiers), [&] {
      openAfterHold = OpenModal();
      Answer(openAfterHold);
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(openAfterHold, QString());
    QCOMPARE(aboutClicks.count(), 0);
    QVERIFY(!about_->isVisible());
  }

  void heldSaveAddsOneSheet_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("form");
    for (const HeldKey& key : HeldKeys(false)) {
      QTest::addRow("%s", key.name) << key.key << key.modifiers << int(key.form);
    }
  }

  // Return held on "Save" opens the dialog with the last path; Return held again in the
  // dialog accepts it once. The repeats of the second hold reach "Save" again once the
  // dialog has gone, and must neither open it again nor save again.
  void heldSaveAddsOneSheet() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, form);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath("bolts.xls");
    SaveOnceTo(folder.path(), "bolts.xls");
    QCOMPARE(SheetNames(target), QStringList{"Sheet1"});

    auto* save = Control<QPushButton>("Save_BitBtn");
    save->setFocus();
    QSignalSpy clicks(save, &QPushButton::clicked);
    QString openAfterFirstHold = "not read";
    QString openAfterSecondHold = "not read";
    bool done = false;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    Hold(Repeats(form), form_.get(), key, mods, [&] {
      openAfterFirstHold = OpenModal();
      Hold(Repeats(form), form_.get(), key, mods, [&] {
        openAfterSecondHold = OpenModal();
        Answer(openAfterSecondHold);
        done = true;
      });
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(openAfterFirstHold, QString("Save"));
    QCOMPARE(openAfterSecondHold, QString());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(SheetNames(target), (QStringList{"Sheet1", "Sheet"}));
  }
};

int main(int argc, char** argv) {
  arvelle::Application application(argc, argv);
  arvelle::InstallFonts();
  HeldKeysTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "held_keys_test.moc"
