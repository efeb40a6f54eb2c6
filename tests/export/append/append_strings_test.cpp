// Texts of an added sheet in a workbook that has strings of its own: a reader we did not
// write (xlrd) must find each text cell's own text, the string table must count the added
// texts, and the new sheet's TABID must be a valid one. A workbook whose strings are the
// very texts the table adds would hide a string index that was not moved past them, so the
// workbook here holds other texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "append_support.h"
#include "biff_records.h"
#include "compound_document_for_tests.h"
#include "record_walk.h"
#include "sample_tables.h"
#include "temp_folder.h"

namespace arvelle::test {
namespace {

using namespace xls::biff;

// A seven-column, hundred-row results table whose data block starts with `texts` in row 1,
// the rest of the block holding numbers in rows 2 and 3.
SampleTable TableWithTexts(const std::string& name, const std::vector<std::string>& texts) {
  SampleTable table{name, StringGrid(7, 100), MainWindowGridLook(), u'.'};
  for (std::size_t c = 0; c < texts.size(); ++c)
    table.grid.SetCellEx(static_cast<int>(c) + 1, 1, texts[c]);
  const char* const numbers[] = {"1060.66", "-2121.32", "0", "12.5", "3000", "-0.01"};
  const char* const exponents[] = {"1.5E16", "-1.5E-7", "2E20", "-3.25e-5", "1e100", "7E-300"};
  for (int c = 1; c <= 6; ++c) {
    table.grid.SetCellEx(c, 2, numbers[c - 1]);
    table.grid.SetCellEx(c, 3, exponents[c - 1]);
  }
  return table;
}

// The texts the calculation's number text can show besides numbers, and a repeated one.
const std::vector<std::string> kAddedTexts = {"NAN", "INF", "-INF", "INF"};

struct SharedStringCounts {
  std::uint32_t total = 0, unique = 0;
};

SharedStringCounts CountsOf(const xls::bytes::Bytes& stream) {
  for (const Record& r : Records(stream))
    if (r.id == kSst) return {r.U32(0), r.U32(4)};
  throw std::runtime_error("no shared string table");
}

std::vector<std::uint16_t> TabIdsOf(const xls::bytes::Bytes& stream) {
  for (const Record& r : Records(stream))
    if (r.id == kTabId) {
      std::vector<std::uint16_t> ids;
      for (std::size_t at = 0; at + 2 <= r.data.size(); at += 2) ids.push_back(r.U16(at));
      return ids;
    }
  throw std::runtime_error("no TABID record");
}

class WorkbookWithOwnStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("own_strings.xls");
    ExportSample(TableWithTexts("own", {"Item", "Qty", "Price", "Item"}), path);
    before = WorkbookStreamOf(FileBytes(path));
    ExportSample(added, path);
    after = WorkbookStreamOf(FileBytes(path));
  }
  TempFolder folder;
  std::string path;
  xls::bytes::Bytes before, after;
  SampleTable added = TableWithTexts("added", kAddedTexts);
};

TEST_F(WorkbookWithOwnStrings, AddedSheetReadsBackAsTheSameTableSavedAlone) {
  const std::string single = folder.File("single.xls");
  ExportSample(added, single);
  const std::vector<std::string> lines = SheetLines(path);
  const std::vector<std::string> addedSheet = LinesOfSheet(lines, 1);
  EXPECT_EQ(addedSheet, LinesOfSheet(SheetLines(single), 0));
  // Each text cell shows its own text, not a string the workbook had before.
  for (std::size_t c = 0; c < kAddedTexts.size(); ++c) {
    const std::string cell = "cell\t0\t" + std::to_string(c) + "\ttext\t" + HexOf(kAddedTexts[c]);
    EXPECT_NE(std::ranges::find(addedSheet, cell), addedSheet.end()) << kAddedTexts[c];
  }
  // The first sheet still shows its own texts.
  const std::vector<std::string> ownSheet = LinesOfSheet(lines, 0);
  EXPECT_NE(std::ranges::find(ownSheet, "cell\t0\t2\ttext\t" + HexOf("Price")), ownSheet.end());
}

TEST_F(WorkbookWithOwnStrings, SharedStringCountsGrowByTheAddedTexts) {
  const SharedStringCounts old = CountsOf(before), now = CountsOf(after);
  EXPECT_EQ(old.total, 4u);
  EXPECT_EQ(old.unique, 3u);
  const std::set<std::string> distinct(kAddedTexts.begin(), kAddedTexts.end());
  EXPECT_EQ(now.total, old.total + kAddedTexts.size());
  EXPECT_EQ(now.unique, old.unique + distinct.size());
}

// TABID holds one id per sheet, each in 1 .. 0xFFFE; the added sheet takes the smallest id
// from 1 that no sheet has.
TEST_F(WorkbookWithOwnStrings, TabIdsLieInTheirRangeAndTheNewOneCountsFromOne) {
  const std::vector<std::uint16_t> ids = TabIdsOf(after);
  const auto sheets =
      std::ranges::count_if(Records(after), [](const Record& r) { return r.id == kBoundSheet; });
  ASSERT_EQ(static_cast<long>(ids.size()), sheets);
  for (std::uint16_t id : ids) {
    EXPECT_GE(id, 1) << "TABID";
    EXPECT_LE(id, 0xFFFE) << "TABID";
  }
  EXPECT_EQ(std::set<std::uint16_t>(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_EQ(TabIdsOf(before), std::vector<std::uint16_t>{1});
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2}));
}

// A workbook whose only TABID id is 2 (as after a sheet was deleted): the added sheet's id is
// 1, the smallest free one, not 0 and not the count of sheets.
TEST(TabId, OfAnAddedSheetIsTheSmallestFreeIdFromOne) {
  TempFolder folder;
  const std::string path = folder.File("renumbered.xls");
  ExportSample(TableWithTexts("own", {"Item"}), path);
  xls::cfb::CompoundDocument document = xls::cfb::ReadCompoundDocument(FileBytes(path));
  xls::bytes::Bytes& stream = document.FindRootStream("Workbook")->data;
  for (const Record& r : Records(stream))
    if (r.id == kTabId) xls::bytes::PatchU16(stream, r.position + 4, 2);
  WriteBytes(path, xls::cfb::WriteCompoundDocument(document));
  ExportSample(TableWithTexts("added", kAddedTexts), path);
  EXPECT_EQ(TabIdsOf(WorkbookStreamOf(FileBytes(path))), (std::vector<std::uint16_t>{2, 1}));
}

}  // namespace
}  // namespace arvelle::test
