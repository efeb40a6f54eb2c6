/*
 * Turns the grid's text cells and its look into a one-sheet workbook model: pixel sizes become
 * sheet units, the look becomes cell formats, and each cell's text becomes a blank, number or text
 * value. WorkbookOfTable drives the whole path and skips grid row 0 and column 0, so grid cell (c,
 * r) lands at sheet row r − 1, column c − 1. Cell formats are added lazily, at most four, keyed by
 * wrap and exponent form. The plain format is always added before the others.
 */
#include "table_export.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "biff_records.h"
#include "cell_value.h"
#include "core/errors.h"
#include "core/utf.h"
#include "messages.h"
#include "palette.h"
#include "xl_string.h"

namespace arvelle::xls::table {

using workbook::Cell;
using workbook::CellFormat;
using workbook::ColourIndexOfEntry;
using workbook::ColumnWidth;
using workbook::HorizontalAlign;
using workbook::NearestPaletteEntry;
using workbook::Row;
using workbook::VerticalAlign;
using workbook::Workbook;
using workbook::Worksheet;
using workbook::XfIndex;

namespace {

// numerator ÷ denominator (denominator > 0) to the nearest integer, a half to even.
long long RoundHalfEven(long long numerator, long long denominator) {
  // Division truncates toward zero, so a negative remainder is moved into [0, denominator) by
  // lowering the quotient. For example, −10 ÷ 4 gives −2 remainder −2, corrected to −3 remainder
  // 2; the exact half then lifts the odd −3 to the even −2.
  long long quotient = numerator / denominator;
  long long remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
    ++quotient;
  return quotient;
}

std::uint16_t ClampToU16(long long value, std::uint16_t limit) {
  // Negative values become 0, and values above `limit` become `limit`.
  return static_cast<std::uint16_t>(std::clamp<long long>(value, 0, limit));
}

// Centre and Right map to their namesakes; Left and any unnamed value fall out of the switch to
// Left.
HorizontalAlign SheetAlign(GridHorizontalAlign a) {
  switch (a) {
    case GridHorizontalAlign::Centre:
      return HorizontalAlign::Centre;
    case GridHorizontalAlign::Right:
      return HorizontalAlign::Right;
    case GridHorizontalAlign::Left:
      break;
  }
  return HorizontalAlign::Left;
}

VerticalAlign SheetAlign(GridVerticalAlign a) {
  switch (a) {
    case GridVerticalAlign::Centre:
      return VerticalAlign::Centre;
    case GridVerticalAlign::Bottom:
      return VerticalAlign::Bottom;
    case GridVerticalAlign::Top:
      break;
  }
  return VerticalAlign::Top;
}

// The sheet settings that the export writes with the block.
void ApplySheetSettings(Worksheet& sheet) {
  sheet.pageSetup.portrait = true;
  sheet.pageSetup.scalePercent = 100;
  sheet.pageSetup.printerSettingsValid = true;
  sheet.pageSetup.header.clear();
  sheet.pageSetup.footer.clear();
  sheet.showGridlines = true;
  sheet.summaryRowsBelow = false;
  sheet.summaryColumnsRight = false;
}

}  // namespace

std::uint16_t ColumnWidthOfPixels(int pixels) {
  // The product is taken in long long so that large pixel counts cannot overflow int. For example,
  // 64 px gives 16384 ÷ 7 = 2340 remainder 4, which rounds up to 2341.
  return ClampToU16(RoundHalfEven(static_cast<long long>(pixels) * 256, 7), biff::kMaxColumnWidth);
}

std::uint16_t RowHeightOfPixels(int pixels) {
  // For example, 20 px gives 18 × 15 = 270 twips, while 2 px or less clamps to 0.
  return ClampToU16((static_cast<long long>(pixels) - 2) * 15,
                    std::numeric_limits<std::uint16_t>::max());
}

std::uint16_t FontHeightOfPixels(int pixels, int pixelsPerInch) {
  // A zero or negative density would divide by zero or give a negative size, so it raises the font
  // error instead.
  if (pixelsPerInch <= 0) messages::ThrowFontPixelsPerInch();
  // Multiplying before dividing keeps precision: 16 px at 96 per inch gives 23040 ÷ 96 = 240, that
  // is 12 points.
  return ClampToU16(static_cast<long long>(pixels) * 72 * 20 / pixelsPerInch,
                    std::numeric_limits<std::uint16_t>::max());
}

CellFormat BlockFormat(const GridLook& look, bool wrap, bool exponentForm) {
  CellFormat format;
  format.font.name = text::Utf16FromUtf8(look.fontName);
  format.font.heightTwips = FontHeightOfPixels(look.fontHeightPx, look.fontPixelsPerInch);
  format.font.bold = look.bold;
  format.font.italic = look.italic;
  format.font.underline = look.underline;
  format.font.strikeOut = look.strikeOut;
  // The RGB colour is matched to the nearest palette entry, which is then turned into the index
  // the font stores.
  format.font.colourIndex = ColourIndexOfEntry(NearestPaletteEntry(look.textColourRgb));
  format.numberFormat = exponentForm ? biff::kFormatScientific : biff::kFormatGeneral;
  format.horizontal = SheetAlign(look.horizontal);
  format.vertical = SheetAlign(look.vertical);
  format.wrap = wrap;
  // Only the low 24 bits count, so any colour but white gets a solid fill; white leaves
  // solidFillColourIndex unset.
  if ((look.backgroundColourRgb & 0xFFFFFF) != 0xFFFFFF)
    format.solidFillColourIndex = ColourIndexOfEntry(NearestPaletteEntry(look.backgroundColourRgb));
  return format;
}

Workbook WorkbookOfTable(const StringGrid& grid, const GridLook& look,
                         std::string_view decimalSeparator) {
  // Grid row 0 and column 0 are not exported. A grid with one row or column or none gives a count
  // of zero or less, and the loops below then do not run.
  const int rows = grid.RowCount() - 1;
  const int cols = grid.ColCount() - 1;
  if (rows > biff::kMaxRows) messages::ThrowTooManyRows(rows, biff::kMaxRows);
  if (cols > biff::kMaxColumns) messages::ThrowTooManyColumns(cols, biff::kMaxColumns);
  Workbook workbook;
  Worksheet& sheet = workbook.Sheets().front();
  ApplySheetSettings(sheet);

  // Every sheet row is created here in ascending order before any cell, so the iterator walk below
  // meets them in grid order.
  sheet.rows.reserve(static_cast<std::size_t>(std::max(rows, 0)));
  for (int r = 1; r <= rows; ++r)
    sheet.rows[r - 1].heightTwips = RowHeightOfPixels(look.RowHeightPx(r));
  for (int c = 1; c <= cols; ++c) {
    const std::uint16_t width = ColumnWidthOfPixels(look.ColumnWidthPx(c));
    // Adjacent columns of equal width share one entry; for example, three columns of 64 px become
    // the single run {0, 2, 2341}.
    if (!sheet.columnWidths.empty() && sheet.columnWidths.back().width == width)
      sheet.columnWidths.back().lastColumn = c - 1;
    else
      sheet.columnWidths.push_back(ColumnWidth{c - 1, c - 1, width});
  }

  // The block's formats by wrap and exponent form, each added on first use.
  std::optional<XfIndex> formats[2][2];
  const auto formatOf = [&](bool wrap, bool exponentForm) {
    std::optional<XfIndex>& xf = formats[wrap][exponentForm];
    if (!xf) xf = workbook.AddCellFormat(BlockFormat(look, wrap, exponentForm));
    return *xf;
  };
  // Adding the plain format first gives it the first index among the block's formats, and it
  // exists even for a table without cells.
  formatOf(false, false);
  auto rowAt = sheet.rows.begin();
  for (int r = 1; r <= rows; ++r) {
    // This relies on the rows created above being the only ones, one per grid row, in order.
    Row& row = (rowAt++)->second;
    row.cells.reserve(static_cast<std::size_t>(std::max(cols, 0)));
    for (int c = 1; c <= cols; ++c) {
      // GetCellEx takes the column first, then the row.
      const std::string& text = grid.GetCellEx(c, r);
      Cell& cell = row.cells[c - 1];
      const CellValue value = CellValueOfText(text, decimalSeparator);
      // Wrap is judged on the raw text before trimming, so a line feed anywhere turns it on, even
      // one that trimming removes from the value.
      const bool wrap = text.find('\n') != std::string::npos;
      bool exponentForm = false;
      if (const auto* number = std::get_if<NumberValue>(&value)) {
        cell.value = number->value;
        exponentForm = number->exponentForm;
      } else if (const auto* textValue = std::get_if<TextValue>(&value)) {
        cell.value = text::Utf16FromUtf8(textValue->text);
      }
      cell.xf = formatOf(wrap, exponentForm);
    }
  }
  return workbook;
}

}  // namespace arvelle::xls::table
