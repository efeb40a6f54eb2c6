/*
 * Checks the splash component's fade-in, time-out, fade-out, window look and event-loop behaviour.
 * RecordedSplash swaps the opacity setter and the wait for recorders, so AutoShow runs its whole
 * fade-in at once and each fade becomes a list of Steps to compare. AutoShow fades in, and only
 * then starts the time-out. When it expires, the splash fades out, its window is deleted and
 * Closed is emitted; the timer tests spin an event loop until that signal. Other tests check the
 * window's flags, size, centring and drawing, and that it never takes focus, closes early or keeps
 * the program running.
 */
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <vector>

#include "splash/splash_screen.h"
#include "splash_window.h"

using namespace std::chrono_literals;
using arvelle::SplashWindow;
using arvelle::TAdvSmoothSplashScreen;

namespace {

// One thing the splash did: gave its window an opacity, or waited.
struct Step {
  // Opacity steps carry a 0–255 value; Wait steps carry milliseconds.
  enum Kind { Opacity, Wait } kind;
  int value;  // the opacity, or the wait in milliseconds
  // The defaulted equality lets QCOMPARE compare whole step vectors.
  friend bool operator==(const Step&, const Step&) = default;
};

// QTest prints mismatching step lists with this, e.g. "o5 w5 o10 ". It returns a qstrdup copy
// because QTest frees the returned text itself.
char* toString(const std::vector<Step>& steps) {
  QByteArray text;
  for (const Step& step : steps) {
    text += step.kind == Step::Opacity ? "o" : "w";
    text += QByteArray::number(step.value) + ' ';
  }
  return qstrdup(text.constData());
}

// There are 101 entries: the initial 5, then 50 opacities from 10 to 255. Each opacity, including
// 255, is followed by a 5 ms wait, but the initial 5 is not.
std::vector<Step> fadeInSteps() {
  // Opacity 5 on showing, then 50 steps of 5 up to 255, each followed by a 5 ms wait.
  std::vector<Step> steps{{Step::Opacity, 5}};
  for (int opacity = 10; opacity <= 255; opacity += 5) {
    steps.push_back({Step::Opacity, opacity});
    steps.push_back({Step::Wait, 5});
  }
  return steps;
}

// The fade-out goes from 255 down in steps of 20 to 15, which is 12 opacities each followed by 15
// ms. A final 10 ends it with no wait after it.
const std::vector<Step> kFadeOutSteps{
    {Step::Opacity, 235}, {Step::Wait, 15}, {Step::Opacity, 215}, {Step::Wait, 15},
    {Step::Opacity, 195}, {Step::Wait, 15}, {Step::Opacity, 175}, {Step::Wait, 15},
    {Step::Opacity, 155}, {Step::Wait, 15}, {Step::Opacity, 135}, {Step::Wait, 15},
    {Step::Opacity, 115}, {Step::Wait, 15}, {Step::Opacity, 95},  {Step::Wait, 15},
    {Step::Opacity, 75},  {Step::Wait, 15}, {Step::Opacity, 55},  {Step::Wait, 15},
    {Step::Opacity, 35},  {Step::Wait, 15}, {Step::Opacity, 15},  {Step::Wait, 15},
    {Step::Opacity, 10}};

// The offscreen platform has no compositor and says so at every opacity change; the steps run all
// the same. Silences exactly that note while a test drives the real window opacity.
class OffscreenOpacityNoteSilencer {
 public:
  // qInstallMessageHandler returns the handler it replaced. The member keeps it for restoring, and
  // the static copy lets the capture-free filter forward to it.
  OffscreenOpacityNoteSilencer() : previous_(qInstallMessageHandler(&filter)) {
    previousHandler = previous_;
  }
  // Puts back the handler that was in place before this silencer was made.
  ~OffscreenOpacityNoteSilencer() { qInstallMessageHandler(previous_); }
  OffscreenOpacityNoteSilencer(const OffscreenOpacityNoteSilencer&) = delete;
  OffscreenOpacityNoteSilencer& operator=(const OffscreenOpacityNoteSilencer&) = delete;

 private:
  // Only a warning with exactly this text is dropped; every other message goes on to the earlier
  // handler.
  static void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        message == QLatin1String("This plugin does not support setting window opacity")) {
      return;
    }
    previousHandler(type, context, message);
  }
  // This is static because a QtMessageHandler is a plain function pointer and cannot carry an
  // object.
  static inline QtMessageHandler previousHandler = nullptr;
  QtMessageHandler previous_;
};

QPixmap filledPicture(QSize size, QColor colour) {
  QPixmap picture(size);
  picture.fill(colour);
  return picture;
}

// A splash that records its opacities and waits instead of sleeping.
struct RecordedSplash {
  TAdvSmoothSplashScreen splash;
  std::vector<Step> steps;
  std::vector<bool> visibleAtOpacity;

  // 439×336 is the size the size test calls the splash picture. Each opacity change also records
  // whether the window was visible at that moment. Waits are only recorded, never slept, so
  // AutoShow returns at once.
  explicit RecordedSplash(const QPixmap& picture = filledPicture({439, 336}, Qt::darkCyan)) {
    splash.SetPicture(picture);
    splash.SetOpacitySetter([this](QWidget& window, int opacity) {
      steps.push_back({Step::Opacity, opacity});
      visibleAtOpacity.push_back(window.isVisible());
    });
    splash.SetWait([this](std::chrono::milliseconds wait) {
      steps.push_back({Step::Wait, static_cast<int>(wait.count())});
    });
  }
};

// Stands for the main window: the splash is told to show itself once the controls exist, and
// FormCreate runs after that.
class MainWindowBeingBuilt : public QWidget {
 public:
  // AutoShow runs before FormCreate, so the whole recorded fade-in has already finished by the
  // time FormCreate reads the splash's state.
  explicit MainWindowBeingBuilt(RecordedSplash& recorded) {
    recorded.splash.AutoShow();
    FormCreate(recorded.splash);
  }
  // These start at values the expectations never hold (false, -1), so a FormCreate that did not
  // run makes the test fail.
  bool splashUpAtFormCreate = false;
  int opacityAtFormCreate = -1;
  bool timeOutRunningAtFormCreate = false;

 private:
  void FormCreate(const TAdvSmoothSplashScreen& splash) {
    splashUpAtFormCreate = splash.Window() != nullptr && splash.Window()->isVisible();
    opacityAtFormCreate = splash.Opacity();
    timeOutRunningAtFormCreate = splash.IsTimeOutRunning();
  }
};

}  // namespace

class SplashScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void fadesInBeforeTheMainWindowsFormCreate();
  void timeOutStartsOnlyAfterTheFadeIn();
  void fadesOutWhenTheTimeOutExpiresThenGoes();
  void windowOpacityFollowsTheFades();
  void defaultTimeOutIsOneSecond();
  void showsOnlyOnce();
  void windowSizeFollowsThePicture_data();
  void windowSizeFollowsThePicture();
  void defaultPictureIsTheSplashResource();
  void pictureDrawnAtItsOwnSizeOnWhite();
  void windowIsBorderlessTopmostAndNeverActivated();
  void showingAnotherWindowDoesNotCloseIt();
  void clickOnItDoesNothing();
  void timeOutIsServedByAModalDialogsLoop();
  void doesNotKeepTheProgramAliveAfterTheMainWindowCloses();
  void windowGoesWithTheComponent();
};

void SplashScreenTest::fadesInBeforeTheMainWindowsFormCreate() {
  RecordedSplash recorded;
  MainWindowBeingBuilt mainWindow(recorded);
  QCOMPARE(recorded.steps, fadeInSteps());
  QVERIFY(mainWindow.splashUpAtFormCreate);
  QCOMPARE(mainWindow.opacityAtFormCreate, 255);
  QVERIFY(mainWindow.timeOutRunningAtFormCreate);
  QVERIFY(!mainWindow.isVisible());
  // Created hidden at opacity 5, then shown before the first step.
  QVERIFY(!recorded.visibleAtOpacity.front());
  // Entry 0 is the opacity 5 set while the window is still hidden; entry 1 is the first fade step,
  // 10.
  QVERIFY(recorded.visibleAtOpacity.at(1));
}

// This wait replaces the recorder and counts the waits during which the timer already runs. Zero
// means the time-out starts only after the fade-in's last wait.
void SplashScreenTest::timeOutStartsOnlyAfterTheFadeIn() {
  RecordedSplash recorded;
  int waitsWithTimerRunning = 0;
  recorded.splash.SetWait([&](std::chrono::milliseconds) {
    waitsWithTimerRunning += recorded.splash.IsTimeOutRunning() ? 1 : 0;
  });
  recorded.splash.AutoShow();
  QCOMPARE(waitsWithTimerRunning, 0);
  QVERIFY(recorded.splash.IsTimeOutRunning());
}

// With a 1 ms time-out, closed.wait spins the event loop until the timer fires. Clearing the steps
// first leaves only the fade-out to compare.
void SplashScreenTest::fadesOutWhenTheTimeOutExpiresThenGoes() {
  RecordedSplash recorded;
  recorded.splash.SetTimeOut(1ms);
  QSignalSpy closed(&recorded.splash, &TAdvSmoothSplashScreen::Closed);
  recorded.splash.AutoShow();
  QPointer<QWidget> window = recorded.splash.Window();
  QVERIFY(window);
  recorded.steps.clear();

  QVERIFY(closed.wait(5000));
  QCOMPARE(recorded.steps, kFadeOutSteps);
  QCOMPARE(closed.count(), 1);
  QVERIFY(recorded.splash.Window() == nullptr);
  // QPointer goes null once the window object is deleted, so this also proves the window was
  // destroyed and not just hidden.
  QVERIFY(window.isNull());
  QVERIFY(!recorded.splash.IsTimeOutRunning());
}

// This uses the real opacity setter, so the window's own opacity is read at each wait and turned
// back to 0–255 with qRound(x·255), e.g. 1.0 gives 255.
void SplashScreenTest::windowOpacityFollowsTheFades() {
  const OffscreenOpacityNoteSilencer silencer;
  TAdvSmoothSplashScreen splash;
  splash.SetTimeOut(1ms);
  std::vector<int> seenByTheWindow;
  splash.SetWait([&](std::chrono::milliseconds) {
    seenByTheWindow.push_back(qRound(splash.Window()->windowOpacity() * 255));
  });
  splash.AutoShow();
  QCOMPARE(splash.Window()->windowOpacity(), 1.0);
  QSignalSpy closed(&splash, &TAdvSmoothSplashScreen::Closed);
  QVERIFY(closed.wait(5000));

  // Only opacities followed by a wait are seen. That drops the initial 5 of the fade-in and the
  // closing 10 of the fade-out.
  std::vector<int> expected;
  for (const Step& step : fadeInSteps()) {
    if (step.kind == Step::Opacity && step.value != 5) {
      expected.push_back(step.value);
    }
  }
  for (const Step& step : kFadeOutSteps) {
    if (step.kind == Step::Opacity && step.value != 10) {
      expected.push_back(step.value);
    }
  }
  QCOMPARE(seenByTheWindow, expected);
}

// No window exists until AutoShow, and the timer is idle before then.
void SplashScreenTest::defaultTimeOutIsOneSecond() {
  const TAdvSmoothSplashScreen splash;
  QCOMPARE(splash.TimeOut(), 1000ms);
  QCOMPARE(splash.Window(), nullptr);
  QVERIFY(!splash.IsTimeOutRunning());
}

// A second AutoShow records no steps and keeps the same window.
void SplashScreenTest::showsOnlyOnce() {
  RecordedSplash recorded;
  recorded.splash.AutoShow();
  QWidget* const window = recorded.splash.Window();
  const std::size_t stepsOfFirstShow = recorded.steps.size();
  recorded.splash.AutoShow();
  QCOMPARE(recorded.steps.size(), stepsOfFirstShow);
  QCOMPARE(recorded.splash.Window(), window);
}

// The window is the picture plus 6 pixels each way, e.g. 100×50 gives 106×56. Without a picture it
// falls back to 550×400.
void SplashScreenTest::windowSizeFollowsThePicture_data() {
  QTest::addColumn<QSize>("pictureSize");
  QTest::addColumn<QSize>("windowSize");
  QTest::newRow("no picture: plain white") << QSize() << QSize(550, 400);
  QTest::newRow("the splash picture") << QSize(439, 336) << QSize(445, 342);
  QTest::newRow("another picture") << QSize(100, 50) << QSize(106, 56);
  QTest::newRow("larger than the default") << QSize(600, 450) << QSize(606, 456);
}

void SplashScreenTest::windowSizeFollowsThePicture() {
  QFETCH(QSize, pictureSize);
  QFETCH(QSize, windowSize);
  RecordedSplash recorded(pictureSize.isValid() ? filledPicture(pictureSize, Qt::red) : QPixmap());
  recorded.splash.AutoShow();
  const QWidget* window = recorded.splash.Window();
  QCOMPARE(window->size(), windowSize);
  QCOMPARE(window->minimumSize(), windowSize);
  QCOMPARE(window->maximumSize(), windowSize);
  // Centred on the screen, leftovers of an odd difference going right and down.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centring uses integer division, e.g. a difference of 101 gives 50 on the left, so the odd
  // pixel lands on the right.
  QCOMPARE(window->frameGeometry().left() - screen.left(),
           (screen.width() - windowSize.width()) / 2);
  QCOMPARE(window->frameGeometry().top() - screen.top(),
           (screen.height() - windowSize.height()) / 2);
}

// The expected size depends on whether the default picture's file exists: 445×342 if it does,
// otherwise the plain 550×400.
void SplashScreenTest::defaultPictureIsTheSplashResource() {
  const OffscreenOpacityNoteSilencer silencer;
  TAdvSmoothSplashScreen splash;
  splash.SetWait([](std::chrono::milliseconds) {});
  splash.AutoShow();
  const QSize expected = QFile::exists(QString::fromLatin1(TAdvSmoothSplashScreen::kDefaultPicture))
                             ? QSize(445, 342)
                             : QSize(550, 400);
  QCOMPARE(splash.Window()->size(), expected);
}

// The picture sits at offset (2,2) at its own size, not scaled, and everything around it is white.
// The odd 51-pixel height would show any stretching.
void SplashScreenTest::pictureDrawnAtItsOwnSizeOnWhite() {
  const QColor ink(30, 90, 160);
  for (const QSize pictureSize : {QSize(439, 336), QSize(100, 51)}) {
    RecordedSplash recorded(filledPicture(pictureSize, ink));
    recorded.splash.AutoShow();
    const QImage image = recorded.splash.Window()->grab().toImage();
    const QRect picture(QPoint(2, 2), pictureSize);
    for (const QPoint inside : {picture.topLeft(), picture.bottomRight(), picture.center()}) {
      QCOMPARE(image.pixelColor(inside), ink);
    }
    for (const QPoint outside :
         {QPoint(0, 0), QPoint(1, 1), picture.topLeft() - QPoint(1, 0),
          picture.topLeft() - QPoint(0, 1), picture.bottomRight() + QPoint(1, 0),
          picture.bottomRight() + QPoint(0, 1), QPoint(image.width() - 1, image.height() - 1)}) {
      QCOMPARE(image.pixelColor(outside), QColor(Qt::white));
    }
  }

  // Without a picture, every sampled spot is white, including both corners of the 550×400 window.
  RecordedSplash plain{QPixmap()};
  plain.splash.AutoShow();
  const QImage image = plain.splash.Window()->grab().toImage();
  for (const QPoint spot : {QPoint(0, 0), QPoint(2, 2), QPoint(275, 200), QPoint(549, 399)}) {
    QCOMPARE(image.pixelColor(spot), QColor(Qt::white));
  }
}

void SplashScreenTest::windowIsBorderlessTopmostAndNeverActivated() {
  RecordedSplash recorded;
  recorded.splash.AutoShow();
  const QWidget* window = recorded.splash.Window();
  const Qt::WindowFlags flags = window->windowFlags();
  // A splash-screen window gets no taskbar button.
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::SplashScreen);
  QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
  QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
  QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
  QCOMPARE(window->focusPolicy(), Qt::NoFocus);
  QVERIFY(window->isWindow());
  QCOMPARE(window->parentWidget(), nullptr);
  // Equal frame and client geometry show the window has no decoration.
  QCOMPARE(window->frameGeometry(), window->geometry());
}

// A newly shown main window and the events that follow leave the splash up with its timer still
// running.
void SplashScreenTest::showingAnotherWindowDoesNotCloseIt() {
  RecordedSplash recorded;
  recorded.splash.AutoShow();
  QWidget mainWindow;
  mainWindow.resize(300, 200);
  mainWindow.show();
  QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
  QApplication::processEvents();
  QVERIFY(recorded.splash.Window() != nullptr);
  QVERIFY(recorded.splash.Window()->isVisible());
  QVERIFY(recorded.splash.IsTimeOutRunning());
}

// Clicks and double-clicks on the splash neither close it nor start a fade, and focus stays in the
// main window.
void SplashScreenTest::clickOnItDoesNothing() {
  RecordedSplash recorded;
  recorded.splash.AutoShow();
  QWidget* window = recorded.splash.Window();
  QWidget mainWindow;  // the user works in the main window while the splash is up
  mainWindow.resize(300, 200);
  mainWindow.show();
  mainWindow.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
  const std::size_t stepsBefore = recorded.steps.size();

  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->rect().center());
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, window->rect().center());
  QApplication::processEvents();
  QCOMPARE(recorded.splash.Window(), window);
  QVERIFY(window->isVisible());
  QCOMPARE(recorded.steps.size(), stepsBefore);
  QCOMPARE(QGuiApplication::focusWindow(), mainWindow.windowHandle());
}

// The time-out must fire inside a modal dialog's nested loop. Closed accepts the dialog. If the
// timer is never served, the 5000 ms fallback ends exec with 42 and the comparison fails.
void SplashScreenTest::timeOutIsServedByAModalDialogsLoop() {
  constexpr int kTimeOutNeverServed = 42;
  RecordedSplash recorded;
  recorded.splash.SetTimeOut(20ms);
  recorded.splash.AutoShow();
  recorded.steps.clear();

  QDialog question;  // stands for the "Exit?" question or the About window
  QObject::connect(&recorded.splash, &TAdvSmoothSplashScreen::Closed, &question, &QDialog::accept);
  QTimer::singleShot(5000, &question, [&question] { question.done(kTimeOutNeverServed); });
  QCOMPARE(question.exec(), int(QDialog::Accepted));
  QCOMPARE(recorded.steps, kFadeOutSteps);
  QCOMPARE(recorded.splash.Window(), nullptr);
}

// exec returns 0 only if closing the main window ends the program while the splash is still up.
// Otherwise the 5000 ms fallback exits with 42.
void SplashScreenTest::doesNotKeepTheProgramAliveAfterTheMainWindowCloses() {
  constexpr int kStillRunning = 42;
  RecordedSplash recorded;
  recorded.splash.AutoShow();
  QWidget mainWindow;
  mainWindow.show();
  QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
  QVERIFY(QApplication::quitOnLastWindowClosed());

  QTimer::singleShot(0, &mainWindow, [&mainWindow] { mainWindow.close(); });
  QTimer::singleShot(5000, qApp, [] { QApplication::exit(kStillRunning); });
  QCOMPARE(QApplication::exec(), 0);
}

// Destroying the component deletes its window, which the QPointer then shows as null.
void SplashScreenTest::windowGoesWithTheComponent() {
  auto recorded = std::make_unique<RecordedSplash>();
  recorded->splash.AutoShow();
  const QPointer<QWidget> window = recorded->splash.Window();
  QVERIFY(window);
  recorded.reset();
  QVERIFY(window.isNull());
}

QTEST_MAIN(SplashScreenTest)
#include "splash_screen_test.moc"
