#pragma once
// An up-down button pair bound to a text field: each click (or the up and down arrow keys
// while the field has the focus) moves the field's number by one step within a range and
// writes it back as an integer. The step starts from the integer the field holds, so a
// typed value counts; a field holding no integer steps from the last position. A typed
// value outside the range stays as typed until the next step, which brings the result
// into the range; the position never wraps at either end.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace arvelle {

class UpDown final : public QWidget {
  Q_OBJECT
  // Named as the layout data names them.
  Q_PROPERTY(int Min READ Min WRITE SetMin)
  Q_PROPERTY(int Max READ Max WRITE SetMax)
  Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
  Q_PROPERTY(int Position READ Position WRITE SetPosition)

 public:
  explicit UpDown(QWidget* parent = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Increment() const { return increment_; }
  int Position() const { return position_; }
  void SetMin(int min) { min_ = min; }
  void SetMax(int max) { max_ = max; }
  void SetIncrement(int increment) { increment_ = increment; }
  // Sets the position, held within the range, and writes it into the bound field.
  void SetPosition(int position);

  // Binds the field and writes the current position into it.
  void SetAssociate(QLineEdit* field);
  QLineEdit* Associate() const { return field_; }

  // One step up (+1) or down (-1), as a click on the upper or lower arrow does.
  void Step(int direction);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void WritePosition();

  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  int position_ = 0;
  QPointer<QLineEdit> field_;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace arvelle
