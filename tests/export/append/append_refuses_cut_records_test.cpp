// Workbooks with one globals record cut short or otherwise not what its layout says, made by
// tests/data/make/crafted_workbooks.py from LibreOffice's two_sheets.lo.xls: the records that
// adding a sheet reads, rewrites or moves. Each is refused as invalid and left as it was, for
// the reason its record gives; the workbooks of real programs pass the same checks.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "append/record_layouts.h"
#include "append_support.h"
#include "sample_tables.h"
#include "temp_folder.h"
#include "workbook_reader.h"

namespace arvelle::test {
namespace {

std::optional<std::string> ReasonOf(const std::string& fixture) {
  const xls::bytes::Bytes stream = WorkbookStreamOf(FileBytes(FixturePath(fixture)));
  return xls::append::RecordNotAsLaidOut(xls::read::ReadWorkbookRecords(stream, fixture));
}

TEST(RecordsCutShort, AreRefusedAsInvalidAndTheFileIsLeftAsItWas) {
  const struct {
    const char* fixture;
    const char* reason;  // words of the check that stops it
  } cases[] = {
      {"cut_sst_counts_more_strings.lo.xls", "holds fewer strings than it counts"},
      {"cut_sst_counts_fewer_strings.lo.xls", "holds more than the strings it counts"},
      {"cut_sst_last_string_cut.lo.xls", "a shared string runs past the table"},
      {"cut_xf_cut_to_16_bytes.lo.xls", "an XF record is shorter than its fields"},
      {"cut_font_cut_before_its_name.lo.xls", "a FONT record ends before its name"},
      {"cut_font_name_cut.lo.xls", "a FONT record's name runs past the record"},
      {"cut_supbook_cut_to_nothing.lo.xls", "a SUPBOOK record is cut short"},
      {"cut_supbook_file_name_missing.lo.xls", "ends inside the path it names"},
      {"cut_externsheet_counts_more_references.lo.xls", "fewer references than it counts"},
      {"cut_sheet_name_lone_high_surrogate.lo.xls", "a sheet's name is no valid UTF-16"},
      {"cut_sheet_name_lone_low_surrogate.lo.xls", "a sheet's name is no valid UTF-16"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::optional<std::string> reason = ReasonOf(c.fixture);
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;

    const std::string path = folder.File(c.fixture);
    const xls::bytes::Bytes before = FileBytes(FixturePath(c.fixture));
    WriteBytes(path, before);
    EXPECT_EQ(MessageOfSave(SampleNamed("texts_and_look"), path),
              "The file \"" + path + "\" is invalid");
    EXPECT_EQ(FileBytes(path), before);
  }
  // Nothing was left beside the files.
  EXPECT_EQ(FilesIn(folder.Path()).size(), std::size(cases));
}

// The workbooks the damaged ones come from, and those of every program we keep, hold their
// records as laid out: shared strings continued over five records with strings split
// across them (many_sheets), gnumeric's empty table, charts, two BIFF versions in one file.
TEST(RecordsCutShort, TheWorkbooksOfRealProgramsAreAsLaidOut) {
  for (const char* fixture :
       {"two_sheets.lo.xls", "two_sheets.gnm.xls", "many_sheets.lo.xls", "chart.lo.xls",
        "single_sheet.lo.xls", "single_sheet.gnm.xls", "sheet1_sheet_sheet2.lo.xls",
        "sheet1_sheet_sheet2.gnm.xls", "book_and_workbook.gnm.xls", "two_saves.ours.xls"}) {
    SCOPED_TRACE(fixture);
    const std::optional<std::string> reason = ReasonOf(fixture);
    EXPECT_FALSE(reason.has_value()) << *reason;
  }
}

}  // namespace
}  // namespace arvelle::test
