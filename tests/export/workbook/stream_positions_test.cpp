// The check of stored stream positions (stream_positions.h) itself: it finds nothing wrong in
// the workbooks of LibreOffice, gnumeric and ours, and finds each kind of position that
// points a record or a few bytes off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "append_support.h"
#include "biff_records.h"
#include "record_walk.h"
#include "stream_positions.h"
#include "table_export.h"
#include "workbook_stream.h"

namespace arvelle::test {
namespace {

using namespace xls::biff;
using xls::bytes::Bytes;

TEST(StreamPositions, AreRightInTheWorkbooksOfOtherProgramsAndOurs) {
  const struct {
    std::string file;
    RowOffsets rowOffsets;
  } workbooks[] = {
      {"many_sheets.lo.xls", RowOffsets::Checked},  // an SST over five CONTINUE records
      {"chart.lo.xls", RowOffsets::Checked},
      {"two_sheets.gnm.xls", RowOffsets::NotChecked},  // INDEX, DBCELL, DEFCOLWIDTH left 0
      {"sheet1_sheet_sheet2.gnm.xls", RowOffsets::NotChecked},
      {"two_saves.ours.xls", RowOffsets::Checked},
  };
  for (const auto& w : workbooks)
    EXPECT_EQ(WrongStreamPositions(WorkbookStreamOf(FileBytes(FixturePath(w.file))),
                                   w.rowOffsets),
              std::vector<std::string>{})
        << w.file;
}

// One sheet of ours with two blocks of rows and ten long texts: an SST with a CONTINUE
// record, two EXTSST buckets, two DBCELLs.
Bytes OwnStream() {
  StringGrid grid(7, 41);
  for (int r = 1; r <= 40; ++r)
    for (int c = 1; c <= 6; ++c) grid.SetCellEx(c, r, std::to_string(r * 10 + c) + ".5");
  for (int t = 0; t < 10; ++t)
    grid.SetCellEx(t % 6 + 1, 2 + t, std::string(1100, static_cast<char>('a' + t)));
  return xls::workbook::WriteWorkbookStream(
      xls::table::WorkbookOfTable(grid, MainWindowGridLook(), "."));
}

// Where the field of the `n`-th record `id` is, counted from the stream's start.
std::size_t FieldOf(const Bytes& stream, std::uint16_t id, std::size_t offset, std::size_t n = 0) {
  for (const Record& r : Records(stream))
    if (r.id == id && n-- == 0) return r.position + 4 + offset;
  throw std::runtime_error("no such record");
}

void Add32(Bytes& stream, std::size_t at, std::int64_t delta) {
  xls::bytes::PatchU32(stream, at,
                       static_cast<std::uint32_t>(xls::bytes::ReadU32(stream, at) + delta));
}

void Add16(Bytes& stream, std::size_t at, int delta) {
  xls::bytes::PatchU16(stream, at,
                       static_cast<std::uint16_t>(xls::bytes::ReadU16(stream, at) + delta));
}

TEST(StreamPositions, FindEachPositionThatPointsOff) {
  const struct {
    std::string fault;
    std::string found;  // the start of the first line the check gives
    std::function<void(Bytes&)> plant;
  } faults[] = {
      {"BOUNDSHEET at the sheet's INDEX", "BOUNDSHEET",
       [](Bytes& s) { Add32(s, FieldOf(s, kBoundSheet, kBoundSheetPlyPos), 20); }},
      {"INDEX's DEFCOLWIDTH 36 bytes early", "INDEX",
       [](Bytes& s) { Add32(s, FieldOf(s, kIndex, kIndexDefColWidthPos), -36); }},
      {"INDEX's second DBCELL two bytes on", "INDEX",
       [](Bytes& s) { Add32(s, FieldOf(s, kIndex, kIndexFirstDbCellPos + 4), 2); }},
      {"INDEX listing the first DBCELL twice", "INDEX",
       [](Bytes& s) {
         xls::bytes::PatchU32(s, FieldOf(s, kIndex, kIndexFirstDbCellPos + 4),
                              xls::bytes::ReadU32(s, FieldOf(s, kIndex, kIndexFirstDbCellPos)));
       }},
      {"DBCELL back to its block's second ROW", "DBCELL",
       [](Bytes& s) { Add32(s, FieldOf(s, kDbCell, 0), -20); }},
      {"the second DBCELL 640 bytes further back", "DBCELL",
       [](Bytes& s) { Add32(s, FieldOf(s, kDbCell, 0, 1), 32 * 20); }},
      {"DBCELL's first row at the row's second cell (an RK record of 14 bytes)", "DBCELL",
       [](Bytes& s) { Add16(s, FieldOf(s, kDbCell, 4), 14); }},
      {"DBCELL's third row 10 bytes short", "DBCELL",
       [](Bytes& s) { Add16(s, FieldOf(s, kDbCell, 4 + 2 * 2), -10); }},
      {"EXTSST's second bucket at the string's second character", "EXTSST",
       [](Bytes& s) { Add32(s, FieldOf(s, kExtSst, kExtSstFirstBucket + 8), 1); }},
      {"EXTSST's second bucket's offset into the record", "EXTSST",
       [](Bytes& s) { Add16(s, FieldOf(s, kExtSst, kExtSstFirstBucket + 8 + 4), 4); }},
  };
  const Bytes stream = OwnStream();
  ASSERT_EQ(WrongStreamPositions(stream), std::vector<std::string>{});
  for (const auto& f : faults) {
    Bytes planted = stream;
    f.plant(planted);
    const std::vector<std::string> found = WrongStreamPositions(planted);
    ASSERT_FALSE(found.empty()) << f.fault;
    EXPECT_EQ(found.front().rfind(f.found, 0), 0u) << f.fault << ": " << found.front();
  }
}

}  // namespace
}  // namespace arvelle::test
