#pragma once
// An up-down button pair bound to a text field: each click (or the up and down arrow keys
// while the field has the focus) steps the number the field holds, read as the calculation
// reads it, and writes the result back as a whole number:
//   a whole number moves by one step (Increment): 10 Up gives 11;
//   a fraction moves to the next whole number in that direction: 4.5 Down gives 4;
//   no step goes past the end of the range it moves towards (88 Up by 5 gives 90), and a
//   number already at or past that end stays as it is (100 Up, 150 Up); a number beyond
//   the other end moves one step towards the range (150 Down gives 149);
//   a text that is not a number stays as it is, for the calculation to name it.
// The position never wraps at either end. A typed value outside the range stays as typed.
// Without a bound field the steps move the position.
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
  void StepField(int direction);

  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  int position_ = 0;
  QPointer<QLineEdit> field_;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace arvelle
