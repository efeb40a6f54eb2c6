#pragma once
// The look of the results table and the sum row: fixed cells grey and bold in the
// headers (they stay while the other cells scroll), the top-left corner showing the
// cell where the fixed row and column meet, columns and rows as core/grid_look.h sets
// them, cells selectable one by one or as a range and never editable, Tab leaving the
// grid. A number too wide for its cell is cut before its exponent ("2.3292…E19",
// main/cut_number.h) and shows whole in a tooltip.
// Ctrl+C, or "Copy" in the context menu, puts the selected block on the clipboard;
// Ctrl+A, or "Select All", selects every cell.
#include <QTableView>

namespace arvelle {

class GridTableModel;

class GridView final : public QTableView {
  Q_OBJECT

 public:
  explicit GridView(QWidget* parent = nullptr);

  // Shows `model`; the view does not own it. Its fixed row shows in the horizontal header
  // and its fixed column in the vertical one; a grid without a fixed row hides the former.
  void SetGridModel(GridTableModel* model, bool hasFixedRow);

  // The selected block as a spreadsheet pastes it: one line per row, each ended by "\n",
  // the cells' texts as shown separated by TAB; a cell inside the block that is not
  // selected gives an empty text. Without a selection, the current cell's text.
  QString SelectionText() const;
  // Puts SelectionText() on the clipboard.
  void CopySelection() const;

  // The text the cell at `index` shows: its text, cut to the cell's width by
  // CutNumberText when it does not fit.
  QString ShownText(const QModelIndex& index) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PaintCorner(QWidget* corner) const;
  bool TextIsCut(const QModelIndex& index) const;
  int TextRoom(const QModelIndex& index) const;

  GridTableModel* gridModel_ = nullptr;
  QWidget* corner_ = nullptr;
};

}  // namespace arvelle
