#include "up_down.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/number_text.h"

namespace arvelle {

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  // The buttons are stepped with the mouse or through the field's arrow keys; Tab never
  // stops on them.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(MakeArrow(this, Qt::UpArrow)), down_(MakeArrow(this, Qt::DownArrow)) {
  setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDown::SetPosition(int position) {
  position_ = std::clamp(position, min_, std::max(min_, max_));
  WritePosition();
}

void UpDown::SetAssociate(QLineEdit* field) {
  if (field_ != nullptr) field_->removeEventFilter(this);
  field_ = field;
  if (field_ != nullptr) field_->installEventFilter(this);
  WritePosition();
}

void UpDown::Step(int direction) {
  if (field_ != nullptr) {
    StepField(direction);
    return;
  }
  // Widened so that a step from either end of the int range cannot overflow.
  const long long next = position_ + static_cast<long long>(direction) * increment_;
  SetPosition(static_cast<int>(std::clamp<long long>(next, min_, std::max(min_, max_))));
}

void UpDown::StepField(int direction) {
  double from = 0.0;
  try {
    from = CellTextToNumber(field_->text().toStdString()).ToDouble();
  } catch (const EConvertError&) {
    return;  // not a number: "Calculations" will say so
  } catch (const EOverflow&) {
    return;  // beyond every double, so beyond any whole number a step could write
  }
  const double top = std::max(min_, max_);
  const double end = direction > 0 ? top : min_;
  if (direction > 0 ? from >= end : from <= end) return;
  const bool whole = std::floor(from) == from;
  double next = 0.0;
  if (!whole) {
    next = direction > 0 ? std::ceil(from) : std::floor(from);
  } else {
    next = from + direction * static_cast<double>(increment_);
  }
  next = direction > 0 ? std::min(next, end) : std::max(next, end);
  position_ = static_cast<int>(std::clamp<double>(next, min_, top));
  // "+ 0.0" turns the -0 that a step up from -0.5 gives into 0.
  field_->setText(QString::number(next + 0.0, 'f', 0));
}

void UpDown::WritePosition() {
  if (field_ != nullptr) field_->setText(QString::number(position_));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  // The event type is checked first: the field also passes events through here while it
  // is being destroyed, when it must no longer be looked at as a line edit.
  if (event->type() == QEvent::KeyPress && watched == field_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int upperHeight = height() / 2;
  up_->setGeometry(0, 0, width(), upperHeight);
  down_->setGeometry(0, upperHeight, width(), height() - upperHeight);
}

}  // namespace arvelle
