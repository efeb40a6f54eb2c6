/*
 * Works out the sheet's page geometry in millimetres: the header, body and footer bands of a page,
 * how many bolt rows fit in the body, and how the bolt table and its closing sums line split over
 * pages. The painter takes its frame and table slices from these functions. SheetPageCount repeats
 * PaginateTable's arithmetic, so both give the same count: one first page plus the table pages.
 */
#include "sheet/sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace arvelle::sheet {

PageFrame FrameOfPage(const QSizeF& paperMm) {
  const double width = paperMm.width() - 2 * kMarginMm;
  const double bodyTop = kTopBottomMm + kHeaderMm;
  const double footerTop = paperMm.height() - kTopBottomMm - kFooterMm;
  return {QRectF(kMarginMm, kTopBottomMm, width, kHeaderMm),
          QRectF(kMarginMm, bodyTop, width, footerTop - bodyTop),
          QRectF(kMarginMm, footerTop, width, kFooterMm)};
}

int TableRowsPerPage(const PageFrame& frame) {
  // The header row takes one row's height; a tiny paper still shows one bolt per page.
  return std::max(1, static_cast<int>(std::floor(frame.body.height() / kTableRowMm)) - 1);
}

std::vector<TablePage> PaginateTable(int boltRows, int rowsPerPage) {
  std::vector<TablePage> pages;
  // Example: 5 bolts at 3 rows per page give 6 lines and two pages: rows 1–3, then rows 4–5 with
  // the sums. With 3 bolts, the second page holds only the sums. rowsPerPage must be at least 1,
  // which TableRowsPerPage ensures.
  const int lines = std::max(0, boltRows) + 1;  // the sums take the last line
  pages.reserve(static_cast<std::size_t>((lines + rowsPerPage - 1) / rowsPerPage));
  for (int first = 0; first < lines; first += rowsPerPage) {
    const int last = std::min(lines, first + rowsPerPage);  // one past the page's last line
    TablePage page;
    // Grid rows are 1-based here; the painter reads the bolts from rows 1 to boltCount.
    page.firstRow = first + 1;
    page.withSums = last == lines;
    page.rows = (page.withSums ? last - 1 : last) - first;
    pages.push_back(page);
  }
  return pages;
}

int SheetPageCount(int boltRows, const QSizeF& paperMm) {
  const int perPage = TableRowsPerPage(FrameOfPage(paperMm));
  const int lines = std::max(0, boltRows) + 1;
  return 1 + (lines + perPage - 1) / perPage;
}

QPageSize DefaultPaperForLocale(const QLocale& locale) {
  const QLocale::Territory territory = locale.territory();
  // The United States and Canada get Letter; every other territory gets A4.
  const bool letter = territory == QLocale::UnitedStates || territory == QLocale::Canada;
  return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

}  // namespace arvelle::sheet
