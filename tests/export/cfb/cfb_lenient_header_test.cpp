// Compound documents with what other writers leave and every reader tolerates: header fields
// that no reader needs set wrong (made by tests/data/make/crafted_workbooks.py from a
// workbook of ours saved twice, two_saves.ours.xls), and a directory whose entries are
// linked each to the right of the one before instead of as a balanced tree. Each takes a
// sheet, keeps every sheet it had and is written back with a header and a tree that our
// strict check finds clean; a loop in the long chain is still refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "append_support.h"
#include "cfb/compound_document.h"
#include "compound_document_for_tests.h"
#include "crafted_documents.h"
#include "little_endian.h"
#include "sample_tables.h"
#include "temp_folder.h"

namespace arvelle::test {
namespace {

// The header as our writer gives it: signature, class id zero, minor version 0x3E, version
// 3, byte-order mark FE FF (0xFFFE), sector shift 9, mini sector shift 6, reserved bytes
// zero, no directory-sector count, no transaction signature, mini stream cutoff 4096.
void ExpectHeaderAsWritten(const xls::bytes::Bytes& file) {
  ASSERT_GE(file.size(), 512u);
  EXPECT_TRUE(std::all_of(file.begin() + 0x08, file.begin() + 0x18, [](auto b) { return b == 0; }))
      << "class id";
  EXPECT_EQ(xls::bytes::ReadU16(file, 0x18), 0x003E) << "minor version";
  EXPECT_EQ(xls::bytes::ReadU16(file, 0x1A), 3) << "major version";
  EXPECT_EQ(file[0x1C], 0xFE) << "byte order";
  EXPECT_EQ(file[0x1D], 0xFF) << "byte order";
  EXPECT_EQ(xls::bytes::ReadU16(file, 0x1E), 9) << "sector shift";
  EXPECT_TRUE(std::all_of(file.begin() + 0x22, file.begin() + 0x28, [](auto b) { return b == 0; }))
      << "reserved";
  EXPECT_EQ(xls::bytes::ReadU32(file, 0x28), 0u) << "directory sectors";
  EXPECT_EQ(xls::bytes::ReadU32(file, 0x34), 0u) << "transaction signature";
}

// The sheets' names, then every line xlrd reads of each sheet.
std::vector<std::vector<std::string>> SheetsOf(const std::string& path) {
  const std::vector<std::string> lines = SheetLines(path);
  std::vector<std::vector<std::string>> sheets(1);
  for (const std::string& line : LinesOfKind(lines, "sheet")) sheets[0].push_back(line);
  for (std::size_t s = 0; s < sheets[0].size(); ++s)
    sheets.push_back(LinesOfSheet(lines, static_cast<int>(s)));
  return sheets;
}

// Every old sheet is there as it was, and the added one after them.
void ExpectOldSheetsKept(const std::string& path,
                         const std::vector<std::vector<std::string>>& old) {
  const std::vector<std::vector<std::string>> now = SheetsOf(path);
  ASSERT_EQ(now[0].size(), old[0].size() + 1);
  EXPECT_NE(now[0].back().find("\tSheet2\t"), std::string::npos) << now[0].back();
  for (std::size_t s = 0; s < old[0].size(); ++s) {
    // The name; which sheet is selected changes with the save.
    EXPECT_EQ(now[0][s].substr(0, now[0][s].rfind('\t', now[0][s].rfind('\t') - 1)),
              old[0][s].substr(0, old[0][s].rfind('\t', old[0][s].rfind('\t') - 1)));
    EXPECT_EQ(now[s + 1], old[s + 1]) << "sheet " << s;
  }
}

TEST(HeaderFieldsNoReaderNeeds, DoNotMakeAWorkbookInvalidAndAreWrittenRight) {
  const char* const fixtures[] = {
      "header_byte_order_reversed.ours.xls",
      "header_minor_version_0.ours.xls",
      "header_reserved_bytes_set.ours.xls",
      "header_class_id_set.ours.xls",
      "header_directory_sectors_counted_in_version_3.ours.xls",
      "header_transaction_signature_set.ours.xls",
      "header_every_ignored_field.ours.xls",
  };
  const std::string base = FixturePath("two_saves.ours.xls");
  const std::vector<std::vector<std::string>> old = SheetsOf(base);
  ASSERT_EQ(old[0].size(), 2u);
  TempFolder folder;
  std::string written;
  for (const char* fixture : fixtures) {
    SCOPED_TRACE(fixture);
    const xls::bytes::Bytes bytes = FileBytes(FixturePath(fixture));
    // Only the header differs from the workbook it was made from.
    const xls::bytes::Bytes original = FileBytes(base);
    ASSERT_EQ(bytes.size(), original.size());
    EXPECT_NE(bytes, original);
    EXPECT_TRUE(std::equal(bytes.begin() + 512, bytes.end(), original.begin() + 512));

    const std::string path = folder.File(fixture);
    WriteBytes(path, bytes);
    ASSERT_EQ(MessageOfSave(SampleNamed("bolts_7"), path), "");
    ExpectHeaderAsWritten(FileBytes(path));
    ExpectOldSheetsKept(path, old);
    written += " '" + path + "'";
  }
  // Our strict check of the container, once over every file written: clean, notes included.
  const ScriptRun check = test::Run(std::string("/usr/bin/python3 ") + ARVELLE_WORKBOOK_CHECKS +
                                    "/cfb_strict.py" + written);
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST(ARightLinkedDirectory, LongerThanAnyBalancedTreeIsReadAndWrittenBackBalanced) {
  // Our workbook saved twice, with 97 small streams beside its three: 100 children of the
  // root, linked in one chain of 100.
  xls::cfb::CompoundDocument document =
      xls::cfb::ReadCompoundDocument(FileBytes(FixturePath("two_saves.ours.xls")));
  for (int i = 0; i < 97; ++i)
    document.children.push_back({"Extra" + std::to_string(100 + i),
                                 false,
                                 {},
                                 xls::bytes::Bytes(static_cast<std::size_t>(i + 1), 0x5A),
                                 {}});
  const xls::bytes::Bytes balanced = xls::cfb::WriteCompoundDocument(document);
  const xls::bytes::Bytes linked = WithRootChildrenRightLinked(balanced);
  ASSERT_NE(linked, balanced);
  const xls::cfb::CompoundDocument read = xls::cfb::ReadCompoundDocument(linked);
  ASSERT_EQ(read.children.size(), 100u);

  TempFolder folder;
  const std::string path = folder.File("linked.xls");
  WriteBytes(path, linked);
  ASSERT_EQ(MessageOfSave(SampleNamed("bolts_4"), path), "");
  // Every stream but the Workbook as it was, and the tree balanced again.
  const xls::cfb::CompoundDocument saved = xls::cfb::ReadCompoundDocument(FileBytes(path));
  ASSERT_EQ(saved.children.size(), read.children.size());
  for (std::size_t i = 0; i < read.children.size(); ++i) {
    EXPECT_EQ(saved.children[i].name, read.children[i].name);
    if (read.children[i].name != "Workbook") {
      EXPECT_EQ(saved.children[i].data, read.children[i].data);
    }
  }
  EXPECT_EQ(SheetsIn(path), 3u);
  const ScriptRun check = CheckWorkbook(path, Writer::Us);
  EXPECT_EQ(check.exitCode, 0) << check.out;

  // The same chain with its last entry linked back to its 50th: a loop, refused, the file
  // left as it was.
  const std::string looped = folder.File("looped.xls");
  const xls::bytes::Bytes loopBytes = WithRootChildrenRightLinked(balanced, 49);
  WriteBytes(looped, loopBytes);
  EXPECT_EQ(MessageOfSave(SampleNamed("bolts_4"), looped),
            "The file \"" + looped + "\" is invalid");
  EXPECT_EQ(FileBytes(looped), loopBytes);
  try {
    xls::cfb::ReadCompoundDocument(loopBytes);
    ADD_FAILURE() << "read";
  } catch (const Exception& error) {
    EXPECT_NE(error.Message().find("reached twice"), std::string::npos) << error.Message();
  }
}

}  // namespace
}  // namespace arvelle::test
