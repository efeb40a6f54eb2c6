// The compound document: every stream comes back whole, and the directory tree is one that
// our strict check accepts (balanced, red-black, in the format's name order).
#include <gtest/gtest.h>

#include "cfb/compound_document.h"
#include "core/errors.h"
#include "file/file_layer.h"
#include "compound_document_for_tests.h"
#include "read_back.h"
#include "temp_folder.h"

namespace arvelle::xls {

using bytes::Bytes;

namespace {

std::string Hex(const Bytes& bytes) { return test::HexOf(std::string(bytes.begin(), bytes.end())); }

TEST(CompoundDocument, HoldsEveryStreamInABalancedTree) {
  test::TempFolder folder;
  // Names that sort differently by length and by letter; sizes on both sides of 4096 bytes.
  const std::vector<std::string> names = {"Workbook", "b",   "\x05Other", "AA", "a1",
                                          "Zeta",     "ccc", "Dd",        "E"};
  std::string written;  // the documents, for one run of the strict check over them all
  for (std::size_t count = 1; count <= names.size(); ++count) {
    SCOPED_TRACE(count);
    std::vector<cfb::CompoundStream> streams;
    for (std::size_t i = 0; i < count; ++i) {
      Bytes data(i % 2 == 0 ? 5000 + i : 100 + i);
      for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<std::uint8_t>(k * 31 + i);
      streams.push_back({names[i], data});
    }
    const std::string path = folder.File("doc" + std::to_string(count) + ".cfb");
    file::WriteNewFile(path, cfb::BuildCompoundDocument(streams));
    written += " '" + path + "'";
    const auto read = test::ReadStreams(path);
    ASSERT_EQ(read.size(), count);
    for (const auto& s : streams) {
      std::string shown = s.name;
      if (shown[0] == '\x05') shown = "\\x05" + shown.substr(1);
      EXPECT_EQ(read.at(shown), Hex(s.data)) << shown;
    }
  }
  // Our strict check: no problem (exit 2) or refusal (1) in any of them; of the deviations
  // that readers tolerate (exit 4, notes) none may be about the tree: no red-red pair, no
  // unequal black heights, no red top. Its output names the document of each finding.
  const test::ScriptRun check =
      test::Run("/usr/bin/python3 " ARVELLE_WORKBOOK_CHECKS "/cfb_strict.py" + written);
  EXPECT_TRUE(check.exitCode == 0 || check.exitCode == 4) << check.out;
  EXPECT_EQ(check.out.find("tree of"), std::string::npos) << check.out;
}

TEST(CompoundDocument, RefusesADamagedDocument) {
  Bytes tiny(100, 0);
  EXPECT_THROW(cfb::ReadCompoundDocument(tiny), Exception);
  Bytes header(1024, 0xFF);
  EXPECT_THROW(cfb::ReadCompoundDocument(header), Exception);
  // A signature and nothing sound behind it.
  Bytes signatureOnly = cfb::BuildCompoundDocument({{"Workbook", Bytes(10, 1)}});
  std::fill(signatureOnly.begin() + 8, signatureOnly.end(), 0xFF);
  EXPECT_THROW(cfb::ReadCompoundDocument(signatureOnly), Exception);
}

}  // namespace
}  // namespace arvelle::xls
