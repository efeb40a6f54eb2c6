/*
 * Looks up per-column widths and per-row heights, falling back to the default for any index
 * outside the vectors, negative ones included.
 */
#include "export/grid_look.h"

namespace arvelle {

int GridLook::ColumnWidthPx(int col) const {
  return col >= 0 && col < static_cast<int>(columnWidthsPx.size()) ? columnWidthsPx[col]
                                                                   : defaultColumnWidthPx;
}

int GridLook::RowHeightPx(int row) const {
  return row >= 0 && row < static_cast<int>(rowHeightsPx.size()) ? rowHeightsPx[row]
                                                                 : defaultRowHeightPx;
}

// Every field keeps its default member initializer.
GridLook MainWindowGridLook() { return GridLook{}; }

}  // namespace arvelle
