#include "splash/splash_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>

#include "splash_window.h"

namespace arvelle {

TAdvSmoothSplashScreen::TAdvSmoothSplashScreen(QObject* parent)
    : QObject(parent),
      picture_(QString::fromLatin1(kDefaultPicture)),
      wait_([this](std::chrono::milliseconds duration) { SleepKeepingPainted(duration); }),
      opacitySetter_([](QWidget& window, int opacity) {
        window.setWindowOpacity(opacity / static_cast<double>(kMaxOpacity));
      }) {
  timeOutTimer_.setSingleShot(true);
  // A coarse timer may fire up to 5 % early; the splash stays its full second.
  timeOutTimer_.setTimerType(Qt::PreciseTimer);
  connect(&timeOutTimer_, &QTimer::timeout, this, &TAdvSmoothSplashScreen::HideAfterTimeOut);
}

TAdvSmoothSplashScreen::~TAdvSmoothSplashScreen() = default;

void TAdvSmoothSplashScreen::SetPicture(const QPixmap& picture) { picture_ = picture; }

void TAdvSmoothSplashScreen::SetWait(Wait wait) { wait_ = std::move(wait); }

void TAdvSmoothSplashScreen::SetOpacitySetter(OpacitySetter setter) {
  opacitySetter_ = std::move(setter);
}

void TAdvSmoothSplashScreen::SetTimeOut(std::chrono::milliseconds timeOut) { timeOut_ = timeOut; }

QWidget* TAdvSmoothSplashScreen::Window() const { return window_.get(); }

void TAdvSmoothSplashScreen::AutoShow() {
  if (shown_) {
    return;
  }
  shown_ = true;

  window_ = std::make_unique<SplashWindow>(picture_);
  SetOpacity(kStartOpacity);
  window_->show();
  PaintNow();
  KeepAboveNewWindows();

  while (opacity_ < kMaxOpacity) {
    SetOpacity(opacity_ + std::min(kFadeInStep, kMaxOpacity - opacity_));
    wait_(kFadeInWait);
  }
  timeOutTimer_.start(timeOut_);
}

void TAdvSmoothSplashScreen::HideAfterTimeOut() {
  timeOutTimer_.stop();
  while (opacity_ > kEndOpacity) {
    if (opacity_ - kFadeOutStep <= kEndOpacity) {
      SetOpacity(kEndOpacity);
      break;
    }
    SetOpacity(opacity_ - kFadeOutStep);
    wait_(kFadeOutWait);
  }
  qApp->removeEventFilter(this);
  window_.reset();
  emit Closed();
}

void TAdvSmoothSplashScreen::KeepAboveNewWindows() {
  // The stay-on-top hint is the window manager's to honour; where there is none (or it ignores
  // the hint) a window shown later, such as the main window, would cover the splash. Raising the
  // splash again once such a window is up keeps it in front without activating it.
  qApp->installEventFilter(this);
}

bool TAdvSmoothSplashScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && window_ && watched != window_.get() &&
      watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
    // The other window is mapped after its show event; raise the splash after that.
    QTimer::singleShot(0, this, [this] {
      if (window_) {
        window_->raise();
      }
    });
  }
  return QObject::eventFilter(watched, event);
}

void TAdvSmoothSplashScreen::SetOpacity(int opacity) {
  opacity_ = opacity;
  opacitySetter_(*window_, opacity);
}

void TAdvSmoothSplashScreen::PaintNow() {
  // The fades hold the UI thread, so the event loop cannot paint the splash. Handing on the
  // pending window-system events delivers the window's first exposure (and with it the paint)
  // and sends each new opacity to the display. User input stays queued until the fade is over,
  // so no window answers meanwhile; timers and posted events are served as in any loop.
  window_->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TAdvSmoothSplashScreen::SleepKeepingPainted(std::chrono::milliseconds duration) {
  // Painting counts towards the wait, so the fades keep their nominal length.
  QElapsedTimer clock;
  clock.start();
  if (window_) {
    PaintNow();
  }
  const auto rest = duration - std::chrono::milliseconds(clock.elapsed());
  if (rest > std::chrono::milliseconds::zero()) {
    QThread::msleep(static_cast<unsigned long>(rest.count()));
  }
}

}  // namespace arvelle
