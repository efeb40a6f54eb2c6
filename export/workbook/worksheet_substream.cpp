/*
 * Writes one worksheet substream in place: BOF, then INDEX, the sheet settings, DEFCOLWIDTH,
 * COLINFO, DIMENSIONS, the rows in blocks each closed by a DBCELL, WINDOW2, SELECTION and EOF.
 * INDEX holds positions that are known only later. WriteWorksheet therefore writes it with zeroed
 * slots and patches in the DEFCOLWIDTH and DBCELL positions once those records exist. All
 * positions are absolute in the stream, so the sheet must be written where it will stay.
 */
#include "worksheet_substream.h"

#include <algorithm>

#include "biff_records.h"
#include "common_records.h"
#include "core/errors.h"
#include "messages.h"
#include "rk_number.h"
#include "xl_string.h"

namespace arvelle::xls::workbook {

using bytes::Bytes;
using bytes::ByteWriter;
using bytes::PatchU32;

namespace {

using namespace biff;

// The width of the columns without a width of their own, in characters, and the height of
// the rows without a height of their own: 12.75 pt.
constexpr std::uint16_t kDefaultColumnWidth = 8;
// 255 twips is 12.75 pt at 20 twips per point; it is used for DEFAULTROWHEIGHT and for every ROW
// record that has no height of its own.
constexpr std::uint16_t kDefaultRowHeightTwips = 255;

// Only the outline summary flags, the header, the footer and the page setup depend on the sheet;
// every other value written here is fixed.
void WriteSheetSettings(BiffStream& stream, const Worksheet& sheet) {
  WriteU16Record(stream, kCalcMode, {1});  // automatic
  WriteU16Record(stream, kCalcCount, {100});
  WriteU16Record(stream, kRefMode, {1});  // A1 references
  WriteU16Record(stream, kIteration, {0});
  {
    Bytes data;
    ByteWriter(data).F64(0.001);
    stream.Write(kDelta, data);
  }
  WriteU16Record(stream, kSaveRecalc, {1});
  WriteU16Record(stream, kPrintHeaders, {0});
  WriteU16Record(stream, kPrintGridlines, {0});
  WriteU16Record(stream, kGridSet, {1});
  WriteU16Record(stream, kGuts, {0, 0, 0, 0});
  WriteU16Record(stream, kDefaultRowHeight, {0, kDefaultRowHeightTwips});
  WriteU16Record(
      stream, kWsBool,
      {static_cast<std::uint16_t>(kWsBoolShowAutoBreaks | kWsBoolShowOutlineSymbols |
                                  (sheet.summaryRowsBelow ? kWsBoolRowSumsBelow : 0) |
                                  (sheet.summaryColumnsRight ? kWsBoolColSumsRight : 0))});
  for (const auto& [id, text] :
       {std::pair{kHeader, &sheet.pageSetup.header}, std::pair{kFooter, &sheet.pageSetup.footer}}) {
    Bytes data;
    if (!text->empty()) {
      ByteWriter out(data);
      WriteLongString(out, *text);
    }
    stream.Write(id, data);  // an empty record: no header or footer
  }
  WriteU16Record(stream, kHCenter, {0});
  WriteU16Record(stream, kVCenter, {0});
  {
    const PageSetup& page = sheet.pageSetup;
    Bytes data;
    ByteWriter out(data);
    out.U16(kPaperA4);
    out.U16(page.scalePercent);
    out.U16(1);  // first page number
    out.U16(1);  // fit to one page wide
    out.U16(1);  // and one page tall, when fitting is on
    out.U16(static_cast<std::uint16_t>((page.portrait ? kSetupPortrait : 0) |
                                       (page.printerSettingsValid ? 0 : kSetupNoPrinterSettings)));
    out.U16(600);  // dots per inch
    out.U16(600);
    out.F64(0.5);  // header margin, inches
    out.F64(0.5);  // footer margin
    out.U16(1);    // copies
    stream.Write(kSetup, data);
  }
}

void WriteColumnWidths(BiffStream& stream, const Worksheet& sheet) {
  for (const ColumnWidth& c : sheet.columnWidths)
    WriteU16Record(stream, kColInfo,
                   {static_cast<std::uint16_t>(c.firstColumn),
                    static_cast<std::uint16_t>(c.lastColumn), c.width, kDefaultCellXf, 0, 0});
}

// The cell records go straight into the stream: each is far below a record's limit, and a
// table's hundreds of thousands of cells are most of the time a save takes.
void WriteCells(BiffStream& stream, int rowIndex, const Row& row, const SharedStrings& strings,
                const CellIndexes& indexes) {
  const auto rw = static_cast<std::uint16_t>(rowIndex);
  ByteWriter out(stream.Data());
  // Writes the record id and data size, then the row and column that every cell record begins
  // with; for example NUMBER has 2+2+2 bytes of row, column and XF plus an 8-byte double, 14 in
  // all.
  const auto start = [&](std::uint16_t id, std::size_t size, int column) {
    out.U16(id);
    out.U16(static_cast<std::uint16_t>(size));
    out.U16(rw);
    out.U16(static_cast<std::uint16_t>(column));
  };
  for (auto it = row.cells.begin(); it != row.cells.end();) {
    const Cell& cell = it->second;
    if (std::holds_alternative<std::monostate>(cell.value)) {
      // A run of blank cells in adjacent columns goes into one MULBLANK.
      auto end = std::next(it);
      int last = it->first;
      while (end != row.cells.end() && end->first == last + 1 &&
             std::holds_alternative<std::monostate>(end->second.value)) {
        last = end->first;
        ++end;
      }
      // Example: blank cells at columns 3, 4 and 5 give one MULBLANK of 6 + 2·3 = 12 bytes (row,
      // first column 3, three XFs, last column 5), while a lone blank at column 7 gives a 6-byte
      // BLANK.
      if (last == it->first) {
        start(kBlank, 6, it->first);
        out.U16(indexes.Xf(cell.xf));
      } else {
        start(kMulBlank, 6 + 2 * static_cast<std::size_t>(last - it->first + 1), it->first);
        for (auto b = it; b != end; ++b) out.U16(indexes.Xf(b->second.xf));
        out.U16(static_cast<std::uint16_t>(last));
      }
      it = end;
      continue;
    }
    const XfIndex xf = indexes.Xf(cell.xf);
    if (const double* number = std::get_if<double>(&cell.value)) {
      // When RkOf yields a value, the number goes into a 10-byte RK record instead of a 14-byte
      // NUMBER.
      if (const auto rk = RkOf(*number)) {
        start(kRk, 10, it->first);
        out.U16(xf);
        out.U32(*rk);
      } else {
        start(kNumber, 14, it->first);
        out.U16(xf);
        out.F64(*number);
      }
    } else {
      start(kLabelSst, 10, it->first);
      out.U16(xf);
      // The text's index in the sheet's own strings is shifted by firstString when the sheet joins
      // another workbook's string table.
      out.U32(indexes.firstString + strings.index.at(std::get<std::u16string>(cell.value)));
    }
    ++it;
  }
}

void WriteRowRecord(BiffStream& stream, int rowIndex, const Row& row, std::uint16_t defaultHeight,
                    Bytes& data) {
  data.clear();
  ByteWriter out(data);
  out.U16(static_cast<std::uint16_t>(rowIndex));
  // The column range runs from the first used column to one past the last: cells at columns 2 and
  // 9 give 2 and 10, and a row without cells gives 0 and 0.
  out.U16(row.cells.empty() ? 0 : static_cast<std::uint16_t>(row.cells.begin()->first));
  out.U16(row.cells.empty() ? 0 : static_cast<std::uint16_t>(row.cells.rbegin()->first + 1));
  std::uint32_t flags = kRowReservedOne | (std::uint32_t{kDefaultCellXf} << kRowXfShift);
  std::uint16_t height = defaultHeight;
  if (row.heightTwips) {
    flags |= kRowHeightCustom;
    // A height of 0 leaves the default height in the record; any other height is capped at
    // kMaxRowHeight.
    if (*row.heightTwips == 0)
      flags |= kRowHeightHidden;  // a height of 0 is stored as a hidden row
    else
      height = std::min(*row.heightTwips, kMaxRowHeight);
  }
  out.U16(height);
  out.U16(0);
  out.U16(0);
  out.U32(flags);
  stream.Write(kRow, data);
}

// Writes the rows in blocks of up to 32, each followed by its DBCELL, and returns the
// DBCELL positions.
std::vector<std::size_t> WriteRowBlocks(BiffStream& stream, const Worksheet& sheet,
                                        const SharedStrings& strings, const CellIndexes& indexes) {
  std::vector<std::size_t> dbCells;
  Bytes data;
  // A block is the run of rows whose index divided by kRowsPerBlock is the same; rows sharing a
  // block must be adjacent in iteration order, and the number of blocks must equal the number of
  // INDEX slots WriteWorksheet reserves.
  for (auto block = sheet.rows.begin(); block != sheet.rows.end();) {
    const int blockNumber = block->first / kRowsPerBlock;
    auto end = block;
    while (end != sheet.rows.end() && end->first / kRowsPerBlock == blockNumber) ++end;
    const std::size_t firstRow = stream.Position();
    for (auto r = block; r != end; ++r)
      WriteRowRecord(stream, r->first, r->second, kDefaultRowHeightTwips, data);
    std::vector<std::size_t> firstCells;
    for (auto r = block; r != end; ++r) {
      firstCells.push_back(stream.Position());
      WriteCells(stream, r->first, r->second, strings, indexes);
    }
    const std::size_t dbCell = stream.Position();
    data.clear();
    ByteWriter out(data);
    // The first field is the distance back from this DBCELL to the block's first ROW record. Each
    // 16-bit offset after it steps from the previous reference point to a row's first cell record.
    // A row without cells writes nothing, so the offset for the row after it is 0.
    out.U32(static_cast<std::uint32_t>(dbCell - firstRow));
    std::size_t from = firstRow + kRecordHeaderSize + kRowDataSize;  // the second ROW record
    for (std::size_t first : firstCells) {
      out.U16(static_cast<std::uint16_t>(first - from));
      from = first;
    }
    stream.Write(kDbCell, data);
    dbCells.push_back(dbCell);
    block = end;
  }
  return dbCells;
}

// Headings, zeros, the default grid colour and outline symbols are always on; gridlines follow the
// sheet, and only the active sheet is marked selected and active.
void WriteWindow2AndSelection(BiffStream& stream, const Worksheet& sheet, bool active) {
  std::uint16_t flags =
      kWindow2ShowHeadings | kWindow2ShowZeros | kWindow2DefaultGridColour | kWindow2ShowOutline;
  if (sheet.showGridlines) flags |= kWindow2ShowGridlines;
  if (active) flags |= kWindow2Selected | kWindow2Active;
  WriteU16Record(stream, kWindow2, {flags, 0, 0, kColourSystemForeground, 0, 0, 0, 0, 0});
  Bytes data;
  ByteWriter out(data);
  // Puts the active cell at row 0, column 0, as entry 0 of a list holding one range whose rows and
  // columns both run from 0 to 0.
  out.U8(kPaneTopLeft);
  out.U16(0);  // active cell A1
  out.U16(0);
  out.U16(0);
  out.U16(1);  // one selected range, A1:A1
  out.U16(0);
  out.U16(0);
  out.U8(0);
  out.U8(0);
  stream.Write(kSelection, data);
}

}  // namespace

void WriteWorksheet(BiffStream& stream, const Worksheet& sheet, bool active,
                    const SharedStrings& strings, const CellIndexes& indexes) {
  // Both limits are checked before BOF is written, so a throw leaves the stream as it was.
  if (!sheet.rows.empty() && sheet.rows.rbegin()->first >= kMaxRows)
    messages::ThrowWorksheetRowsExceeded();
  // Starting at kMaxColumns and -1 leaves lastCol at -1 for a sheet without cells, which
  // DIMENSIONS writes as columns 0 to 0; rows 0 to 99 give firstRow 0 and endRow 100.
  int firstCol = kMaxColumns, lastCol = -1;
  for (const auto& [r, row] : sheet.rows)
    if (!row.cells.empty()) {
      firstCol = std::min(firstCol, row.cells.begin()->first);
      lastCol = std::max(lastCol, row.cells.rbegin()->first);
    }
  if (lastCol >= kMaxColumns) messages::ThrowWorksheetColumnsExceeded();
  const std::uint32_t firstRow =
      sheet.rows.empty() ? 0 : static_cast<std::uint32_t>(sheet.rows.begin()->first);
  const std::uint32_t endRow =
      sheet.rows.empty() ? 0 : static_cast<std::uint32_t>(sheet.rows.rbegin()->first + 1);

  WriteBof(stream, kBofWorksheet);
  // Counts blocks the same way WriteRowBlocks forms them, giving one INDEX slot per DBCELL; with a
  // different count, slots would stay zero or patches would run past the INDEX data.
  std::size_t blockCount = 0;
  for (auto it = sheet.rows.begin(); it != sheet.rows.end(); ++it)
    if (it == sheet.rows.begin() ||
        std::prev(it)->first / kRowsPerBlock != it->first / kRowsPerBlock)
      ++blockCount;
  Bytes index;
  {
    ByteWriter out(index);
    out.U32(0);
    out.U32(firstRow);
    out.U32(endRow);
    out.U32(0);  // DEFCOLWIDTH's position, filled in below
    out.Zeros(4 * blockCount);
  }
  // Write returns the position of the record, so adding the header size gives the start of the
  // INDEX data, which both patches are based on.
  const std::size_t indexData = stream.Write(kIndex, index) + kRecordHeaderSize;
  WriteSheetSettings(stream, sheet);
  PatchU32(stream.Data(), indexData + kIndexDefColWidthPos,
           static_cast<std::uint32_t>(stream.Position()));
  WriteU16Record(stream, kDefColWidth, {kDefaultColumnWidth});
  WriteColumnWidths(stream, sheet);
  {
    Bytes data;
    ByteWriter out(data);
    out.U32(firstRow);
    out.U32(endRow);
    out.U16(static_cast<std::uint16_t>(lastCol < 0 ? 0 : firstCol));
    out.U16(static_cast<std::uint16_t>(lastCol + 1));
    out.U16(0);
    stream.Write(kDimensions, data);
  }
  const std::vector<std::size_t> dbCells = WriteRowBlocks(stream, sheet, strings, indexes);
  for (std::size_t i = 0; i < dbCells.size(); ++i)
    PatchU32(stream.Data(), indexData + kIndexFirstDbCellPos + 4 * i,
             static_cast<std::uint32_t>(dbCells[i]));
  WriteWindow2AndSelection(stream, sheet, active);
  stream.Write(kEof);
}

}  // namespace arvelle::xls::workbook
