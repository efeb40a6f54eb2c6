// The sheet's pages: the table spread over them and the paper chosen.
#include "sheet/sheet_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace arvelle::sheet {
namespace {

// Every bolt row on exactly one page, in order, the sums once after the last row, and no
// page fuller than its rows allow.
void ExpectWholeTable(const std::vector<TablePage>& pages, int boltRows, int perPage) {
  ASSERT_FALSE(pages.empty());
  int next = 1;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pages[i].firstRow, next);
    EXPECT_LE(pages[i].rows + (pages[i].withSums ? 1 : 0), perPage);
    EXPECT_EQ(pages[i].withSums, i + 1 == pages.size());
    if (i + 1 < pages.size()) {
      EXPECT_EQ(pages[i].rows, perPage);  // no page left half empty
    }
    next += pages[i].rows;
  }
  EXPECT_EQ(next, boltRows + 1);
}

TEST(PaginateTable, EveryRowOnceAndTheSumsAtTheEnd) {
  struct Case {
    int bolts, perPage;
    std::size_t pages;
  };
  const Case cases[] = {
      {0, 52, 1},                // the sums alone
      {7, 52, 1},  {51, 52, 1},  // the sums fill the page
      {52, 52, 2},               // the sums go over to a page of their own
      {99, 52, 2}, {1000, 52, 20}, {65536, 52, 1261}, {5, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bolts << " bolts, " << c.perPage << " per page");
    const std::vector<TablePage> pages = PaginateTable(c.bolts, c.perPage);
    EXPECT_EQ(pages.size(), c.pages);
    ExpectWholeTable(pages, c.bolts, c.perPage);
  }
}

TEST(SheetPages, TablePagesFollowTheFirstPage) {
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
  const QSizeF letter = QPageSize(QPageSize::Letter).size(QPageSize::Millimeter);
  for (const QSizeF& paper : {a4, letter}) {
    const PageFrame frame = FrameOfPage(paper);
    EXPECT_LE(frame.footer.bottom(), paper.height());
    EXPECT_LE(frame.header.bottom(), frame.body.top());
    EXPECT_LE(frame.body.bottom(), frame.footer.top());
    const int perPage = TableRowsPerPage(frame);
    // Header row and bolt rows fit between the header band and the footer band.
    EXPECT_LE((perPage + 1) * kTableRowMm, frame.body.height());
    EXPECT_GT((perPage + 2) * kTableRowMm, frame.body.height());
    for (const int bolts : {7, 99, 1000}) {
      EXPECT_EQ(SheetPageCount(bolts, paper),
                1 + static_cast<int>(PaginateTable(bolts, perPage).size()));
    }
  }
  EXPECT_GT(TableRowsPerPage(FrameOfPage(a4)), TableRowsPerPage(FrameOfPage(letter)));
}

TEST(DefaultPaper, LetterInTheUnitedStatesAndCanadaA4Elsewhere) {
  struct Case {
    const char* locale;
    QPageSize::PageSizeId paper;
  };
  const Case cases[] = {
      {"en_US", QPageSize::Letter}, {"en_CA", QPageSize::Letter}, {"fr_CA", QPageSize::Letter},
      {"de_DE", QPageSize::A4},     {"en_GB", QPageSize::A4},     {"C", QPageSize::A4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultPaperForLocale(QLocale(QString::fromLatin1(c.locale))).id(), c.paper)
        << c.locale;
  }
}

}  // namespace
}  // namespace arvelle::sheet
