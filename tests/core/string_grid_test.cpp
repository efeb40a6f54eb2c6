/*
 * Exercises StringGrid as a store of cell texts, its bounds checks, how it grows and shrinks, and
 * the notices it sends to an observer. It then tests how ColumnSum reads numbers out of those
 * texts. The ColumnSumTest fixture always writes into column 4 from row 1 on. SeparatorGuard is
 * built with the decimal separator first and the thousands separator second, as the Separators
 * struct shows, and ColumnSum is expected to use those two characters. The expected sums are
 * written in row order, so a change in the order of additions shows up.
 */
#include "core/string_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/format_settings.h"
#include "separator_guard.h"

namespace arvelle {
namespace {

using test::SeparatorGuard;

// Keeps every CellChanged coordinate in the order it arrives and counts GridReset calls, so a test
// can compare the whole sequence at once.
class RecordingObserver : public GridObserver {
 public:
  void CellChanged(int col, int row) override { cells.push_back({col, row}); }
  void GridReset() override { ++resets; }
  std::vector<std::pair<int, int>> cells;
  int resets = 0;
};

TEST(StringGrid, KeepsTextsExactlyAsWritten) {
  StringGrid grid(7, 100);
  EXPECT_EQ(grid.GetCellEx(3, 50), "");
  // The spaces in " 12.50 " come back unchanged, so SetCellEx stores the text without trimming it
  // or parsing it as a number.
  grid.SetCellEx(1, 1, " 12.50 ");
  grid.SetCellEx(0, 0, "Bolts");
  EXPECT_EQ(grid.GetCellEx(1, 1), " 12.50 ");
  EXPECT_EQ(grid.GetCellEx(0, 0), "Bolts");
  grid.SetCellEx(1, 1, "");
  EXPECT_EQ(grid.GetCellEx(1, 1), "");
}

TEST(StringGrid, ClearEmptiesHeadersAndKeepsTheShape) {
  StringGrid grid(7, 100);
  grid.SetCellEx(0, 0, "Bolts");
  grid.SetCellEx(6, 99, "x");
  grid.Clear();
  EXPECT_EQ(grid.GetCellEx(0, 0), "");
  EXPECT_EQ(grid.GetCellEx(6, 99), "");
  // Row 0 and column 0 are emptied like any other cell, and the 7 by 100 shape survives Clear.
  EXPECT_EQ(grid.RowCount(), 100);
  EXPECT_EQ(grid.ColCount(), 7);
}

TEST(StringGrid, GrowsAndClearShrinksBack) {
  StringGrid grid(7, 100);
  grid.SetRowCount(1001);
  grid.SetCellEx(2, 1000, "5");
  EXPECT_EQ(grid.RowCount(), 1001);
  EXPECT_EQ(grid.GetCellEx(2, 1000), "5");
  grid.Clear();
  EXPECT_EQ(grid.RowCount(), 100);
  // Clear returns to the 100 rows given at construction, so row 1000 is out of range again and
  // reading it throws instead of returning an empty text.
  EXPECT_THROW(grid.GetCellEx(2, 1000), std::out_of_range);
}

TEST(StringGrid, CellsOutsideTheGridAreRejected) {
  StringGrid grid(7, 1);
  // Arguments are column first, then row; with 7 columns and 1 row only columns 0 to 6 and row 0
  // are valid, and negative indices throw as well.
  EXPECT_THROW(grid.SetCellEx(7, 0, "x"), std::out_of_range);
  EXPECT_THROW(grid.GetCellEx(0, 1), std::out_of_range);
  EXPECT_THROW(grid.GetCellEx(-1, 0), std::out_of_range);
}

TEST(StringGrid, TellsItsObserverOfEveryChange) {
  StringGrid grid(7, 100);
  RecordingObserver observer;
  grid.SetObserver(&observer);
  grid.SetCellEx(4, 2, "1");
  grid.Clear();
  grid.SetRowCount(200);
  // Only SetCellEx reports a cell, and Clear and SetRowCount each count as one reset, which gives
  // one cell entry and two resets.
  EXPECT_EQ(observer.cells, (std::vector<std::pair<int, int>>{{4, 2}}));
  EXPECT_EQ(observer.resets, 2);
}

class ColumnSumTest : public testing::Test {
 protected:
  StringGrid grid{7, 100};
  // Writes texts[i] to row i + 1 of column 4 and leaves row 0 untouched.
  void Column(const std::vector<const char*>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      grid.SetCellEx(4, static_cast<int>(i) + 1, texts[i]);
    }
  }
};

TEST_F(ColumnSumTest, EmptyRowsCountZero) {
  Column({"0", "2250000", "0", "2250000"});
  // Rows 5 to 99 are empty and add nothing, so both ranges give 2250000 + 2250000 = 4500000; the
  // bounds are inclusive, since 1 to 4 takes in all four rows.
  EXPECT_EQ(grid.ColumnSum(4, 1, 99), 4500000.0);
  EXPECT_EQ(grid.ColumnSum(4, 1, 4), 4500000.0);
}

TEST_F(ColumnSumTest, FreshTableSumsToZeroAndAnEmptyRangeToo) {
  EXPECT_EQ(grid.ColumnSum(4, 1, 99), 0.0);
  Column({"5"});
  // With the first row after the last, nothing is added, even though row 1 holds 5.
  EXPECT_EQ(grid.ColumnSum(4, 2, 1), 0.0);
}

TEST_F(ColumnSumTest, ReadsSignsExponentsAndSkipsNonNumbers) {
  Column({"-2.5", "1.5E16", "abc", "-", "NAN", "1E-5", "(3)", "1e+2"});
  // "abc", "-", "NAN" and "(3)" are skipped, which leaves -2.5, 1.5E16, 1E-5 and 1e+2 added in
  // that order.
  EXPECT_EQ(grid.ColumnSum(4, 1, 99), ((-2.5 + 1.5e16) + 1e-5) + 100.0);
}

TEST_F(ColumnSumTest, AddsInRowOrderRoundingEachTime) {
  Column({"1E16", "1", "1", "-1E16"});
  // Each 1 is lost against 1E16 when the sum is rounded to a double after every addition.
  EXPECT_EQ(grid.ColumnSum(4, 1, 4), 0.0);
}

TEST_F(ColumnSumTest, IgnoresThousandsSeparatorAndTakesTheDecimalOne) {
  SeparatorGuard comma(u',', u'.');
  // With ',' as the decimal separator and '.' as the thousands separator, the values are 12.5,
  // 1000, 1000.25 and 250, which sum to 2262.75.
  Column({"12,5", "1.000", "1.000,25", "2,5E2"});
  EXPECT_EQ(grid.ColumnSum(4, 1, 99), 12.5 + 1000 + 1000.25 + 250);
}

TEST_F(ColumnSumTest, PointIsIgnoredAsThousandsSeparatorUnderComma) {
  SeparatorGuard comma(u',', u'.');
  Column({"1.5"});
  // The point is dropped wherever it stands, without any check on groups of three digits, so "1.5"
  // reads as 15.
  EXPECT_EQ(grid.ColumnSum(4, 1, 1), 15.0);
}

TEST_F(ColumnSumTest, SeparatorsOfSeveralBytesAreSteppedOverWhole) {
  struct Separators {
    char16_t decimal;
    char16_t thousands;
  };
  for (const Separators& s : {Separators{u'\u066B', u','}, Separators{u'\u00B7', u'\u066C'},
                              Separators{u',', u'\u00A0'}}) {
    SeparatorGuard guard(s.decimal, s.thousands);
    // Each separator here except ',' lies between U+0080 and U+07FF and so takes two bytes in
    // UTF-8; a parser that stepped over only one byte would leave a stray byte in the number.
    const std::string d = SeparatorUtf8(s.decimal);
    const std::string t = SeparatorUtf8(s.thousands);
    const std::vector<std::string> texts = {"12" + d + "5", "1" + t + "000" + d + "25",
                                            "2" + d + "5E2", "-0" + d + "5"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Each pass overwrites the same rows 1 to 4, so no text is left over from the previous
      // separator pair.
      grid.SetCellEx(4, static_cast<int>(i) + 1, texts[i]);
    }
    // 12.5 + 1000.25 + 250 - 0.5 = 1262.25 for every pair; on a failure the separator code points
    // are printed.
    EXPECT_EQ(grid.ColumnSum(4, 1, 99), 12.5 + 1000.25 + 250 - 0.5)
        << static_cast<int>(s.decimal) << " " << static_cast<int>(s.thousands);
  }
}

TEST_F(ColumnSumTest, ASumBeyondTheDoubleRangeOverflows) {
  Column({"1.7E308", "1.7E308"});
  // Each 1.7E308 is a finite double, but their sum is beyond the largest double, about 1.797E308,
  // so ColumnSum throws EOverflow rather than returning infinity.
  EXPECT_THROW(grid.ColumnSum(4, 1, 2), EOverflow);
}

}  // namespace
}  // namespace arvelle
