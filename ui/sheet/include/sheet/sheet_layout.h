#pragma once
// The calculation sheet's pages, in millimetres, and how the results table is spread over
// them. Page 1 holds the inputs, the method, the results, the governing bolts and the bolt
// plan; the table follows from page 2, its header row repeated on every page and the sums
// after its last row. Rows have a fixed height, so the page count depends on the paper and
// the number of bolts only, never on the fonts installed.
#include <QLocale>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace arvelle::sheet {

inline constexpr double kMarginMm = 15;     // left and right
inline constexpr double kTopBottomMm = 12;  // above the header, below the footer
inline constexpr double kHeaderMm = 10;     // the band with the program and the date
inline constexpr double kFooterMm = 8;      // the band with "Page k of m"
inline constexpr double kTableRowMm = 4.8;  // every row of the results table

// The bands of one page, in millimetres from the paper's top left corner.
struct PageFrame {
  QRectF header;
  QRectF body;
  QRectF footer;
};

PageFrame FrameOfPage(const QSizeF& paperMm);

// The bolt rows a table page holds below its header row.
int TableRowsPerPage(const PageFrame& frame);

// One page of the results table: bolt rows firstRow to firstRow + rows − 1 of the grid
// (bolt k in row k + 1), then the sums when withSums.
struct TablePage {
  int firstRow = 1;
  int rows = 0;
  bool withSums = false;
};

// The table pages for `boltRows` bolts, the sums taking the place of one row after the
// last bolt: ceil((boltRows + 1) / rowsPerPage) pages, at least one.
std::vector<TablePage> PaginateTable(int boltRows, int rowsPerPage);

// The pages of the whole sheet: page 1 and the table's pages.
int SheetPageCount(int boltRows, const QSizeF& paperMm);

// A4, or Letter where `locale` is of a country whose paper is Letter (the United States
// and Canada).
QPageSize DefaultPaperForLocale(const QLocale& locale);

}  // namespace arvelle::sheet
