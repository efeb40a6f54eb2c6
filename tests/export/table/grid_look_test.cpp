// The grid's look in the sheet's units, the palette matching and the block format.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "biff_records.h"
#include "core/errors.h"
#include "palette.h"
#include "table_export.h"

namespace arvelle::xls {

using table::BlockFormat;
using table::ColumnWidthOfPixels;
using table::FontHeightOfPixels;
using table::RowHeightOfPixels;
using table::WorkbookOfTable;
using workbook::Cell;
using workbook::CellFormat;
using workbook::ColourIndexOfEntry;
using workbook::HorizontalAlign;
using workbook::NearestPaletteEntry;
using workbook::Rgb;
using workbook::VerticalAlign;
using workbook::Workbook;
using workbook::Worksheet;

namespace {

// The element at `index` of `map`; throws std::out_of_range, which fails the test, when
// there is none.
template <typename T>
const T& ElementAt(const workbook::IndexMap<T>& map, int index) {
  // Searches the pairs linearly, projecting each onto its first member, so the index is matched by
  // its value and not by its place in the map.
  const auto found = std::ranges::find(map, index, &workbook::IndexMap<T>::value_type::first);
  if (found == map.end()) throw std::out_of_range("no element " + std::to_string(index));
  return found->second;
}

// Looks up the row by its sheet row number, then the cell by its column; both are zero-based sheet
// coordinates, one less than the grid's, as the cases below show.
const Cell& CellAt(const Worksheet& sheet, int row, int column) {
  return ElementAt(ElementAt(sheet.rows, row).cells, column);
}

// Each width is pixels × 256 / 7 rounded to the nearest: 80 px gives 2925.7, so 2926, and 1 px
// gives 36.6, so 37. Zero and negative pixels give 0, and 3000 px, about 109714, is held at 65280.
TEST(GridSizes, ColumnWidthIsPixelsTimes256Over7ToTheNearest) {
  const std::pair<int, int> cases[] = {{80, 2926}, {7, 256}, {64, 2341}, {20, 731},
                                       {1, 37},    {0, 0},   {-5, 0},    {3000, 65280}};
  for (const auto& [pixels, width] : cases) EXPECT_EQ(ColumnWidthOfPixels(pixels), width) << pixels;
}

// The pairs show a text offset of 2 px: 22 px gives (22 − 2) × 15 = 300, 40 px gives 570, and 2 px
// or fewer give 0.
TEST(GridSizes, RowHeightIsPixelsLessTheTextOffsetTimes15) {
  const std::pair<int, int> cases[] = {{22, 300}, {40, 570}, {3, 15}, {2, 0},
                                       {1, 0},    {0, 0},    {-4, 0}};
  for (const auto& [pixels, height] : cases) EXPECT_EQ(RowHeightOfPixels(pixels), height) << pixels;
}

// Twips are pixels × 72 / ppi points times 20, cut rather than rounded: 11 px at 100 ppi gives
// 158.4, so 158, and 7 px at 97 ppi gives 103.9, so 103. A ppi of 0 throws instead of dividing.
TEST(GridSizes, FontHeightIsTruncatedToTwentiethsOfAPoint) {
  struct Case {
    int pixels, ppi, twips;
  };
  for (const Case& c : {Case{11, 96, 165}, Case{16, 96, 240}, Case{13, 120, 156},
                        Case{11, 100, 158}, Case{11, 72, 220}, Case{1, 96, 15}, Case{7, 97, 103}})
    EXPECT_EQ(FontHeightOfPixels(c.pixels, c.ppi), c.twips) << c.pixels << " px at " << c.ppi;
  EXPECT_THROW(FontHeightOfPixels(11, 0), Exception);
}

// Near colours snap to the closest entry, as 0xFE0101 and 0x0A0A0A show. The last assertion ties
// entries to colour indexes, entry 1 being index 8.
TEST(Palette, MatchesTheNearestOfTheFirst55Entries) {
  struct Case {
    Rgb colour;
    int entry;
  };
  const Case cases[] = {
      {0x000000, 1},  {0xFFFFFF, 2},  {0xFF0000, 3},
      {0xFE0101, 3},  {0x000080, 11},  // also entry 25: the lower entry wins
      {0xFFFFF0, 2},  {0xC0C0C0, 15}, {0x333399, 55},
      {0x333333, 52},  // entry 56 itself is never chosen
      {0x969696, 48}, {0x0A0A0A, 1},
  };
  // Halfway between two entries: the lower entry wins, of equal colours too.
  const Case ties[] = {
      {0xFF3300, 3},   // FF0000 and FF6600 (entry 46)
      {0xABABAB, 15},  // C0C0C0 and 969696 (entry 48)
      {0x000081, 11},  // 000080 twice (entry 25)
  };
  // Both tables run through one loop; the hex colour in the failure message names the failing
  // case.
  for (const auto& table : {std::span<const Case>(cases), std::span<const Case>(ties)})
    for (const Case& c : table)
      EXPECT_EQ(NearestPaletteEntry(c.colour), c.entry) << std::hex << c.colour;
  EXPECT_EQ(ColourIndexOfEntry(1), 8);
}

// 165 twips is 11 px at 96 ppi, as in the font-height cases, and colour index 8 is palette entry
// 1. With both flags set, the format becomes scientific and wraps.
TEST(BlockFormat, TakesTheMainWindowLook) {
  const CellFormat f = BlockFormat(MainWindowGridLook(), false, false);
  EXPECT_EQ(f.font.name, u"Tahoma");
  EXPECT_EQ(f.font.heightTwips, 165);
  EXPECT_EQ(f.font.colourIndex, 8);
  EXPECT_FALSE(f.font.bold || f.font.italic || f.font.underline || f.font.strikeOut);
  EXPECT_EQ(f.numberFormat, biff::kFormatGeneral);
  EXPECT_EQ(f.horizontal, HorizontalAlign::Left);
  EXPECT_EQ(f.vertical, VerticalAlign::Top);
  EXPECT_FALSE(f.wrap);
  EXPECT_FALSE(f.solidFillColourIndex.has_value());
  EXPECT_TRUE(f.locked);

  const CellFormat e = BlockFormat(MainWindowGridLook(), true, true);
  EXPECT_EQ(e.numberFormat, biff::kFormatScientific);
  EXPECT_TRUE(e.wrap);
}

// A background one step from white still gets a solid fill, index 9 being palette entry 2. The
// alignments and the strike-out pass through into the format.
TEST(BlockFormat, FillsEveryBackgroundButPureWhite) {
  GridLook look = MainWindowGridLook();
  look.backgroundColourRgb = 0xFFFFFE;
  EXPECT_EQ(BlockFormat(look, false, false).solidFillColourIndex, std::optional<std::uint16_t>(9));
  look.backgroundColourRgb = 0xFFFF00;
  EXPECT_EQ(BlockFormat(look, false, false).solidFillColourIndex, std::optional<std::uint16_t>(13));
  look.horizontal = GridHorizontalAlign::Centre;
  look.vertical = GridVerticalAlign::Bottom;
  look.strikeOut = true;
  const CellFormat f = BlockFormat(look, false, false);
  EXPECT_EQ(f.horizontal, HorizontalAlign::Centre);
  EXPECT_EQ(f.vertical, VerticalAlign::Bottom);
  EXPECT_TRUE(f.font.strikeOut);
}

// Grid row 0 and column 0 are not written, so the 100-row grid gives 99 sheet rows and grid cell
// (1,1) lands at sheet (0,0). The two exponent texts share one format, while 12.5 and every blank
// share the plain one. The two-line text takes the wrapped one: three formats in all.
TEST(WorkbookOfTable, HoldsEachDistinctFormatOnce) {
  StringGrid grid(7, 100);
  grid.SetCellEx(1, 1, "1.5E16");
  grid.SetCellEx(2, 1, "2E20");
  grid.SetCellEx(3, 1, "12.5");
  grid.SetCellEx(4, 1, "a\nb");
  const Workbook workbook = WorkbookOfTable(grid, MainWindowGridLook(), ".");
  ASSERT_EQ(workbook.CellFormats().size(), 3u);  // plain, exponent form, wrapped
  const Worksheet& sheet = workbook.Sheets().front();
  EXPECT_EQ(sheet.rows.size(), 99u);
  EXPECT_EQ(CellAt(sheet, 0, 0).xf, CellAt(sheet, 0, 1).xf);
  EXPECT_EQ(CellAt(sheet, 0, 2).xf, CellAt(sheet, 98, 5).xf);
  EXPECT_NE(CellAt(sheet, 0, 0).xf, CellAt(sheet, 0, 2).xf);
  EXPECT_NE(CellAt(sheet, 0, 3).xf, CellAt(sheet, 0, 2).xf);
}

// A grid of 65537 rows has 65536 rows to write, exactly a sheet's limit. One row more is refused,
// and the message counts the rows that would be written.
TEST(WorkbookOfTable, RefusesATableLongerThanASheet) {
  EXPECT_NO_THROW(WorkbookOfTable(StringGrid(7, 65537), MainWindowGridLook(), "."));
  try {
    WorkbookOfTable(StringGrid(7, 65538), MainWindowGridLook(), ".");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The table has 65537 rows, but a worksheet holds at most 65536");
  }
}

}  // namespace
}  // namespace arvelle::xls
