#include "grid_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

#include "core/grid_look.h"
#include "cut_number.h"
#include "grid_table_model.h"
#include "main/fonts.h"

namespace arvelle {

namespace {

// Draws each cell with the text the view says it shows.
class CutNumberDelegate final : public QStyledItemDelegate {
 public:
  explicit CutNumberDelegate(GridView* view) : QStyledItemDelegate(view), view_(view) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = view_->ShownText(index);
  }

 private:
  const GridView* view_;
};

// The fixed row or the fixed column: grey and bold.
void SetUpHeader(QHeaderView* header, int sectionSize) {
  header->setFont(FixedCellFont());
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  header->setMinimumSectionSize(sectionSize);
  header->setDefaultSectionSize(sectionSize);
  header->setSectionResizeMode(QHeaderView::Fixed);
}

}  // namespace

GridView::GridView(QWidget* parent) : QTableView(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Tab moves to the next control of the window, not to the next cell.
  setTabKeyNavigation(false);
  setWordWrap(false);
  // A text wider than its cell shows that it goes on, keeping its exponent; its tooltip
  // shows it whole. The style's own cut at the end stays for what the delegate leaves.
  setItemDelegate(new CutNumberDelegate(this));
  setTextElideMode(Qt::ElideRight);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Whole cells per scroll step, as a grid control scrolls.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);

  setFont(GridFont());
  SetUpHeader(horizontalHeader(), kGridColumnWidthPx);
  horizontalHeader()->setFixedHeight(kGridRowHeightPx);
  SetUpHeader(verticalHeader(), kGridRowHeightPx);
  verticalHeader()->setFixedWidth(kGridColumnWidthPx);

  // The shortcuts belong to the grid with the focus, so that each grid copies its own cells.
  auto* copy = new QAction(QStringLiteral("Copy"), this);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &GridView::CopySelection);
  auto* selectAll = new QAction(QStringLiteral("Select All"), this);
  selectAll->setShortcut(QKeySequence::SelectAll);
  selectAll->setShortcutContext(Qt::WidgetShortcut);
  connect(selectAll, &QAction::triggered, this, &QAbstractItemView::selectAll);
  addActions({copy, selectAll});
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // The corner button is the only button child of a table view; it would otherwise
  // select all cells and show no text.
  if (auto* corner = findChild<QAbstractButton*>()) {
    corner->setEnabled(false);
    corner->installEventFilter(this);
    corner_ = corner;
  }
}

void GridView::SetGridModel(GridTableModel* model, bool hasFixedRow) {
  setModel(model);
  gridModel_ = model;
  horizontalHeader()->setVisible(hasFixedRow);
  if (corner_ != nullptr) {
    connect(model, &GridTableModel::CornerTextChanged, corner_, qOverload<>(&QWidget::update));
  }
}

QString GridView::SelectionText() const {
  const QItemSelection selection =
      selectionModel() != nullptr ? selectionModel()->selection() : QItemSelection();
  if (selection.isEmpty()) {
    return currentIndex().isValid() ? currentIndex().data().toString() + QLatin1Char('\n')
                                    : QString();
  }
  int top = selection.first().top(), bottom = selection.first().bottom();
  int left = selection.first().left(), right = selection.first().right();
  for (const QItemSelectionRange& range : selection) {
    top = std::min(top, range.top());
    bottom = std::max(bottom, range.bottom());
    left = std::min(left, range.left());
    right = std::max(right, range.right());
  }
  QString text;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (col > left) text += QLatin1Char('\t');
      const QModelIndex cell = model()->index(row, col);
      if (selectionModel()->isSelected(cell)) text += cell.data().toString();
    }
    text += QLatin1Char('\n');
  }
  return text;
}

void GridView::CopySelection() const {
  const QString text = SelectionText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  // Reached when the shortcut did not run, as when the key is sent to the grid directly;
  // the item view itself would copy the current cell alone.
  if (event->matches(QKeySequence::Copy)) {
    CopySelection();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

int GridView::TextRoom(const QModelIndex& index) const {
  // The view draws a cell one pixel narrower than its place where it draws the grid line,
  // and the item delegate draws the text inside that less a margin on either side.
  const int gridLine = showGrid() ? 1 : 0;
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return visualRect(index).width() - gridLine - 2 * margin;
}

bool GridView::TextIsCut(const QModelIndex& index) const {
  return ShownText(index) != index.data().toString();
}

QString GridView::ShownText(const QModelIndex& index) const {
  return CutNumberText(index.data().toString(), fontMetrics(), TextRoom(index));
}

bool GridView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && TextIsCut(index)) {
      QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), visualRect(index));
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QTableView::viewportEvent(event);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() == QEvent::Paint) {
    PaintCorner(corner_);
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

void GridView::PaintCorner(QWidget* corner) const {
  QStyleOptionHeader option;
  option.initFrom(corner);
  // The corner is disabled only so that a click selects nothing; it looks like the
  // other fixed cells.
  option.state |= QStyle::State_Enabled | QStyle::State_Raised;
  option.palette.setCurrentColorGroup(QPalette::Active);
  option.rect = corner->rect();
  option.position = QStyleOptionHeader::OnlyOneSection;
  option.text = gridModel_ != nullptr ? gridModel_->CornerText() : QString();
  option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.fontMetrics = horizontalHeader()->fontMetrics();
  QPainter painter(corner);
  painter.setFont(horizontalHeader()->font());
  style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
}

}  // namespace arvelle
