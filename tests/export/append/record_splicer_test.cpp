// RecordSplicer on its own: records replaced by longer and shorter data, records inserted
// (after a record that runs on in CONTINUE records, between two sheets, at the end), several
// changes in one splice; after each, every stored position (BOUNDSHEET, INDEX, DBCELL,
// EXTSST) must point exactly where it pointed before, and every record the changes do not
// name must be there as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "append/record_splicer.h"
#include "append_support.h"
#include "biff_records.h"
#include "biff_stream.h"
#include "record_walk.h"
#include "stream_positions.h"
#include "table_export.h"
#include "workbook_reader.h"
#include "workbook_stream.h"

namespace arvelle::test {
namespace {

using namespace xls::biff;
using xls::bytes::Bytes;

// A record id that no BIFF8 record has, for the records a case inserts.
constexpr std::uint16_t kInserted = 0x0FEE;

// Three sheets of ours, each with three blocks of rows (so three DBCELLs that INDEX lists),
// and sixteen long texts, so that the SST runs on in CONTINUE records and the EXTSST's second
// bucket points into one of them. The second sheet has a page header.
Bytes OwnThreeSheets() {
  StringGrid grid(7, 71);
  for (int r = 1; r <= 70; ++r)
    for (int c = 1; c <= 6; ++c) grid.SetCellEx(c, r, std::to_string(r * 10 + c) + ".5");
  for (int t = 0; t < 16; ++t)
    grid.SetCellEx(t % 6 + 1, 3 + t, std::string(1100, static_cast<char>('a' + t)));
  xls::workbook::Workbook workbook = xls::table::WorkbookOfTable(grid, MainWindowGridLook(), ".");
  xls::workbook::Worksheet second = workbook.Sheets().front();
  second.name = u"Second";
  second.pageSetup.header = u"&CBolts on the pitch circle";
  xls::workbook::Worksheet third = workbook.Sheets().front();
  third.name = u"Third";
  workbook.Sheets().push_back(second);
  workbook.Sheets().push_back(third);
  return xls::workbook::WriteWorkbookStream(workbook);
}

// The index of the first record `id` in `part`, on the part's own level.
std::size_t First(const xls::read::WorkbookRecords& book, const xls::read::Substream& part,
                  std::uint16_t id) {
  const std::vector<std::size_t> found = book.OwnWithId(part, id);
  if (found.empty()) throw std::runtime_error("no record " + std::to_string(id));
  return found.front();
}

Bytes Filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

// What a case changed, for the check that nothing else did.
struct Changes {
  std::map<std::size_t, std::pair<std::uint16_t, Bytes>> replaced;  // old index -> new record
  std::map<std::size_t, std::vector<Bytes>> inserted;  // after the group of that old index
  std::vector<std::size_t> learned;  // positions the inserting writers saw
};

// Makes the splicer insert `data` as one record of id kInserted (in CONTINUE records beyond
// kMaxRecordData) after record `record`, noting where the writer saw the stream stand.
void Insert(xls::append::RecordSplicer& splicer, const xls::read::WorkbookRecords& book,
            Changes& changes, std::size_t record, Bytes data) {
  changes.inserted[book.EndOfGroup(record) - 1].push_back(data);
  splicer.InsertAfter(record, [&changes, data](xls::biff::BiffStream& out) {
    changes.learned.push_back(out.Position());
    out.Write(kInserted, data);
  });
}

void Replace(xls::append::RecordSplicer& splicer, const xls::read::WorkbookRecords& book,
             Changes& changes, std::size_t record, Bytes data) {
  changes.replaced[record] = {book.records.Id(record), data};
  splicer.Replace(record, std::move(data));
}

// The records as (id, data) with the stored positions blanked, which WrongStreamPositions
// checks; inserted records cut into CONTINUE records are joined again.
using Plain = std::vector<std::pair<std::uint16_t, Bytes>>;
Plain PlainRecords(std::span<const std::uint8_t> stream) {
  Plain plain;
  for (const Record& r : Records(stream)) {
    Bytes data(r.data.begin(), r.data.end());
    const auto blank = [&](std::size_t at) {
      if (at + 4 <= data.size()) xls::bytes::PatchU32(data, at, 0);
    };
    if (r.id == kBoundSheet) blank(kBoundSheetPlyPos);
    if (r.id == kIndex)
      for (std::size_t at = kIndexDefColWidthPos; at < data.size(); at += 4) blank(at);
    if (r.id == kExtSst)
      for (std::size_t at = kExtSstFirstBucket; at < data.size(); at += kExtSstBucketSize)
        blank(at);
    if (r.id == kContinue && !plain.empty() && plain.back().first == kInserted)
      plain.back().second.insert(plain.back().second.end(), data.begin(), data.end());
    else
      plain.emplace_back(r.id, std::move(data));
  }
  return plain;
}

// The old records with the changes made, as PlainRecords gives them.
Plain ExpectedRecords(std::span<const std::uint8_t> old, const Changes& changes) {
  const Plain before = PlainRecords(old);
  Plain expected;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto replaced = changes.replaced.find(i);
    expected.push_back(replaced == changes.replaced.end() ? before[i] : replaced->second);
    const auto inserted = changes.inserted.find(i);
    if (inserted != changes.inserted.end())
      for (const Bytes& data : inserted->second) expected.emplace_back(kInserted, data);
  }
  return expected;
}

// Every stored position's value, to show that a case moved some.
std::vector<std::uint32_t> StoredValues(std::span<const std::uint8_t> stream) {
  std::vector<std::uint32_t> values;
  for (const Record& r : Records(stream)) {
    if (r.id == kBoundSheet) values.push_back(r.U32(kBoundSheetPlyPos));
    if (r.id == kIndex)
      for (std::size_t at = kIndexDefColWidthPos; at + 4 <= r.data.size(); at += 4)
        values.push_back(r.U32(at));
    if (r.id == kExtSst)
      for (std::size_t at = kExtSstFirstBucket; at + 4 <= r.data.size(); at += kExtSstBucketSize)
        values.push_back(r.U32(at));
  }
  return values;
}

struct SpliceCase {
  std::string id;    // the test's name
  std::string name;  // what it does
  std::function<Bytes()> stream;
  RowOffsets rowOffsets;
  std::function<void(xls::append::RecordSplicer&, const xls::read::WorkbookRecords&, Changes&)>
      change;
};

void PrintTo(const SpliceCase& c, std::ostream* out) { *out << c.name; }

const SpliceCase kCases[] = {
    {"LongerTabId",
     "longer TABID: everything after the globals' head moves, holders and targets alike",
     OwnThreeSheets, RowOffsets::Checked,
     [](auto& splicer, const auto& book, Changes& changes) {
       const std::size_t tabId = First(book, book.globals, kTabId);
       Bytes ids(book.records[tabId].data.begin(), book.records[tabId].data.end());
       ids.insert(ids.end(), {4, 0});
       Replace(splicer, book, changes, tabId, ids);
     }},
    {"ShorterWriteAccess",
     "shorter WRITEACCESS", OwnThreeSheets, RowOffsets::Checked,
     [](auto& splicer, const auto& book, Changes& changes) {
       Replace(splicer, book, changes, First(book, book.globals, kWriteAccess), Filled(8, ' '));
     }},
    {"LongerHeaderBetweenIndexAndItsTargets",
     "longer HEADER of the first sheet, between its INDEX and all INDEX points at",
     OwnThreeSheets, RowOffsets::Checked,
     [](auto& splicer, const auto& book, Changes& changes) {
       Replace(splicer, book, changes, First(book, book.sheets[0], kHeader), Filled(40, 'h'));
     }},
    {"ShorterHeaderOfSecondSheet",
     "shorter HEADER of the second sheet: the first sheet stays, the third moves",
     OwnThreeSheets, RowOffsets::Checked,
     [](auto& splicer, const auto& book, Changes& changes) {
       Replace(splicer, book, changes, First(book, book.sheets[1], kHeader), {});
     }},
    {"InsertionAfterSstAndItsContinues",
     "insertion after the SST and its CONTINUE records: EXTSST moves, its targets do not",
     OwnThreeSheets, RowOffsets::Checked,
     [](auto& splicer, const auto& book, Changes& changes) {
       // Longer than one record may hold: the insertion has CONTINUE records of its own.
       Insert(splicer, book, changes, First(book, book.globals, kSst), Filled(9000, 0x5A));
     }},
    {"InsertionBetweenTwoSheets",
     "insertion after the first sheet's EOF: the second sheet's BOF is still its BOF",
     OwnThreeSheets, RowOffsets::Checked,
     [](auto& splicer, const auto& book, Changes& changes) {
       Insert(splicer, book, changes, book.sheets[0].last, Filled(30, 1));
     }},
    {"SeveralChangesInOneSplice",
     "a replacement and two insertions at one record, a change in a later sheet, one at the end",
     OwnThreeSheets, RowOffsets::Checked,
     [](auto& splicer, const auto& book, Changes& changes) {
       const std::size_t tabId = First(book, book.globals, kTabId);
       Replace(splicer, book, changes, tabId, Filled(8, 2));
       Insert(splicer, book, changes, tabId, Filled(12, 3));
       Insert(splicer, book, changes, tabId, Filled(5, 4));
       Replace(splicer, book, changes, First(book, book.sheets[2], kHeader), Filled(17, 'x'));
       Insert(splicer, book, changes, book.sheets[2].last, Filled(3, 5));
     }},
    {"LibreOfficeTwelveSheets",
     "LibreOffice's twelve sheets: shorter WRITEACCESS, insertion after an SST with five "
     "CONTINUE records",
     [] { return WorkbookStreamOf(FileBytes(FixturePath("many_sheets.lo.xls"))); },
     RowOffsets::Checked,
     [](auto& splicer, const auto& book, Changes& changes) {
       Replace(splicer, book, changes, First(book, book.globals, kWriteAccess), Filled(8, ' '));
       Insert(splicer, book, changes, First(book, book.globals, kSst), Filled(100, 6));
     }},
    {"GnumericIndexWithoutDefColWidth",
     "gnumeric: longer HEADER of the first sheet, whose INDEX leaves DEFCOLWIDTH at 0",
     [] { return WorkbookStreamOf(FileBytes(FixturePath("two_sheets.gnm.xls"))); },
     RowOffsets::NotChecked,
     [](auto& splicer, const auto& book, Changes& changes) {
       Replace(splicer, book, changes, First(book, book.sheets[0], kHeader), Filled(60, 'g'));
     }},
};

class RecordSplicerCase : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(RecordSplicerCase, MovesEveryStoredPositionWithItsRecord) {
  const SpliceCase& c = GetParam();
  SCOPED_TRACE(c.name);
  const Bytes old = c.stream();
  ASSERT_EQ(WrongStreamPositions(old, c.rowOffsets), std::vector<std::string>{});
  ASSERT_EQ(std::ranges::count_if(Records(old), [](const Record& r) { return r.id == kInserted; }),
            0);
  const xls::read::WorkbookRecords book = xls::read::ReadWorkbookRecords(old, "old.xls");
  xls::append::RecordSplicer splicer(book);
  Changes changes;
  c.change(splicer, book, changes);
  const Bytes spliced = splicer.Splice();

  EXPECT_EQ(WrongStreamPositions(spliced, c.rowOffsets), std::vector<std::string>{});
  EXPECT_NE(StoredValues(spliced), StoredValues(old)) << "the case moves no stored position";
  EXPECT_TRUE(PlainRecords(spliced) == ExpectedRecords(book.stream, changes))
      << "records other than the changed ones differ";
  // A writer learns the final position of what it writes.
  for (const std::size_t at : changes.learned) {
    ASSERT_LE(at + 4, spliced.size());
    EXPECT_EQ(xls::bytes::ReadU16(spliced, at), kInserted) << "learned position " << at;
  }
  // The result reads as a workbook with the same sheets.
  EXPECT_EQ(xls::read::ReadWorkbookRecords(spliced, "spliced.xls").sheetList.size(),
            book.sheetList.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordSplicerCase, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return testCase.param.id; });

}  // namespace
}  // namespace arvelle::test
