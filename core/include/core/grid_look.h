#pragma once
// How the results table and the sum row look on the main window, in the pixels of its
// 96-pixels-per-inch layout. The window's grids are drawn with these measures and the
// workbook export gives its columns, rows and cell font the same ones, so that a saved
// table looks as it did on the screen.
namespace arvelle {

// Every column, the fixed bolt-number column included.
inline constexpr int kGridColumnWidthPx = 80;
// Every row, the fixed header row included.
inline constexpr int kGridRowHeightPx = 22;
// The cell font; the fixed cells take its bold face.
inline constexpr const char* kGridFontName = "Tahoma";
inline constexpr int kGridFontHeightPx = 11;
// The layout's resolution, at which the pixel sizes above hold.
inline constexpr int kGridPixelsPerInch = 96;

}  // namespace arvelle
