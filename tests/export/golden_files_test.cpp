// Whole files against reference bytes: what "Save" writes for a new workbook and for a sheet
// added to a LibreOffice workbook must stay byte for byte the same, since nothing in it
// depends on the time, the user or the machine. The references live in tests/data/golden;
// with ARVELLE_REWRITE_GOLDEN=1 in the environment these tests write them anew instead of
// comparing (tests/data/README.md says how to check them before committing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "append_support.h"
#include "sample_tables.h"
#include "temp_folder.h"

namespace arvelle::test {
namespace {

std::string GoldenPath(const std::string& name) {
  return std::string(ARVELLE_GOLDEN_FILES) + "/" + name;
}

bool Rewriting() {
  const char* value = std::getenv("ARVELLE_REWRITE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

// The exponent texts of a pitch circle of 3E16, which become numbers, and in the first row
// below the bolts texts that stay texts (no numbers however they look, a line feed, letters
// outside Latin-1) beside number texts written unlike the calculation's (white space around,
// an exponent without its sign).
SampleTable TextsAndExponents() {
  SampleTable table = CalculatedTable("texts_and_exponents", "4", "3E16");
  const char* texts[] = {"NAN", "-INF", "two\nlines", "Ωμέγα ∑ 1060.66", "  12.5  ", "1.5E16"};
  for (int col = 1; col <= 6; ++col) table.grid.SetCellEx(col, 5, texts[col - 1]);
  return table;
}

// Where two files first differ, for a failure message that does not print whole files.
std::string FirstDifference(const xls::bytes::Bytes& actual, const xls::bytes::Bytes& expected) {
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return "written " + std::to_string(actual.size()) + " bytes, reference " +
         std::to_string(expected.size()) + " bytes, first difference at offset " +
         std::to_string(a - actual.begin());
}

struct GoldenCase {
  std::string file;  // in tests/data/golden
  // Writes the workbook at the path given, in a folder of its own.
  std::function<void(const std::string&)> write;
};

TEST(GoldenFiles, SaveWritesTheReferenceBytes) {
  const GoldenCase cases[] = {
      // The default inputs (four bolts) as a new workbook.
      {"bolts_4.xls", [](const std::string& path) { ExportSample(SampleNamed("bolts_4"), path); }},
      {"texts_and_exponents.xls",
       [](const std::string& path) { ExportSample(TextsAndExponents(), path); }},
      // The four bolts as a third sheet of LibreOffice's workbook with shared strings and a
      // formula on another sheet: the strings merged, the sheet list and positions moved.
      {"bolts_4_onto_two_sheets.lo.xls",
       [](const std::string& path) {
         std::filesystem::copy_file(FixturePath("two_sheets.lo.xls"), path);
         std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::add);
         ExportSample(SampleNamed("bolts_4"), path);
       }},
  };
  TempFolder folder;
  std::vector<std::string> rewritten;
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string written = folder.File(c.file);
    c.write(written);
    const xls::bytes::Bytes bytes = FileBytes(written);
    ASSERT_FALSE(bytes.empty());
    if (Rewriting()) {
      WriteBytes(GoldenPath(c.file), bytes);
      rewritten.push_back(c.file);
      continue;
    }
    const xls::bytes::Bytes expected = FileBytes(GoldenPath(c.file));
    if (expected.empty()) {  // the other files are still compared
      ADD_FAILURE() << GoldenPath(c.file) << " is missing or empty";
      continue;
    }
    EXPECT_TRUE(bytes == expected) << FirstDifference(bytes, expected);
  }
  if (!rewritten.empty())
    GTEST_SKIP() << "ARVELLE_REWRITE_GOLDEN=1: rewrote " << rewritten.size()
                 << " files in " ARVELLE_GOLDEN_FILES " instead of comparing";
}

}  // namespace
}  // namespace arvelle::test
