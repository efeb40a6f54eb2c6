#pragma once
// The look of the results table as the export takes it: plain data from the window that
// shows it (ui/main) or the main window's defaults (arvelle-calc). Part of the public face
// of "Save" (export/xls_export.h includes it), kept by the table step that reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/grid_look.h"

namespace arvelle {

enum class GridHorizontalAlign { Left, Centre, Right };
enum class GridVerticalAlign { Top, Centre, Bottom };

// The look of the results table, as plain data from the window that shows it.
struct GridLook {
  // Per grid column, from column 0; a column past the end has defaultColumnWidthPx.
  std::vector<int> columnWidthsPx;
  int defaultColumnWidthPx = kGridColumnWidthPx;
  // Per grid row, from row 0; a row past the end has defaultRowHeightPx.
  std::vector<int> rowHeightsPx;
  int defaultRowHeightPx = kGridRowHeightPx;

  std::string fontName = kGridFontName;  // UTF-8
  int fontHeightPx = kGridFontHeightPx;
  int fontPixelsPerInch = kGridPixelsPerInch;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;

  std::uint32_t textColourRgb = 0x000000;        // 0xRRGGBB
  std::uint32_t backgroundColourRgb = 0xFFFFFF;  // pure white means no fill
  GridHorizontalAlign horizontal = GridHorizontalAlign::Left;
  GridVerticalAlign vertical = GridVerticalAlign::Top;

  int ColumnWidthPx(int col) const;
  int RowHeightPx(int row) const;
};

// The main window's look of the results table (core/grid_look.h): its column width, row
// height and cell font, black text on white, left and top aligned.
GridLook MainWindowGridLook();

}  // namespace arvelle
