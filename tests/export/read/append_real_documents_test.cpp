// Workbooks in shapes that other programs write or that attackers craft, saved into through
// "Save": a Workbook stream padded with zero bytes after its last EOF (Excel 97-2003 and
// xlwt pad small streams up to 4096 bytes, in no multiple of a record header), and a
// compound document holding two streams named "Workbook" in different letter case.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "append_support.h"
#include "cfb/compound_document.h"
#include "core/errors.h"
#include "compound_document_for_tests.h"
#include "record_walk.h"
#include "sample_tables.h"
#include "table_export.h"
#include "temp_folder.h"
#include "workbook_reader.h"

namespace arvelle::test {
namespace {

std::string WithPath(std::string message, const std::string& path) {
  message.replace(message.find("%s"), 2, path);
  return message;
}

struct Padding {
  std::string what;
  std::function<std::size_t(std::size_t streamSize)> zeroBytes;  // to add after the last EOF
};

TEST(ZeroPaddingAfterTheLastEof, IsAcceptedAndLeftOut) {
  const Padding paddings[] = {
      {"4k + 1", [](std::size_t) { return std::size_t{4 * 1000 + 1}; }},
      {"4k + 2", [](std::size_t) { return std::size_t{4 * 1000 + 2}; }},
      {"4k + 3", [](std::size_t) { return std::size_t{4 * 1000 + 3}; }},
      {"1", [](std::size_t) { return std::size_t{1}; }},
      {"4k", [](std::size_t) { return std::size_t{4 * 1000}; }},
      {"up to a multiple of 4096", [](std::size_t size) { return 4096 - size % 4096; }},
  };
  TempFolder folder;
  const std::string unpadded = folder.File("unpadded.xls");
  WriteBytes(unpadded, OwnWorkbookWith([](xls::bytes::Bytes&) {}));
  ExportSample(SampleNamed("bolts_7"), unpadded);
  const xls::bytes::Bytes expectedStream = WorkbookStreamOf(FileBytes(unpadded));
  std::vector<std::string> saved;  // checked together at the end
  for (const Padding& padding : paddings) {
    std::string name = "padded " + padding.what + ".xls";
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::string path = folder.File(name);
    std::size_t paddedSize = 0;
    WriteBytes(path, OwnWorkbookWith([&](xls::bytes::Bytes& stream) {
                 stream.resize(stream.size() + padding.zeroBytes(stream.size()), 0);
                 paddedSize = stream.size();
               }));
    ASSERT_EQ(MessageOfSave(SampleNamed("bolts_7"), path), "") << padding.what;
    if (padding.what == "up to a multiple of 4096") {
      EXPECT_EQ(paddedSize % 4096, 0u);
    }
    // The new stream ends at the added sheet's EOF: exactly what the unpadded file gets.
    EXPECT_EQ(WorkbookStreamOf(FileBytes(path)), expectedStream) << padding.what;
    EXPECT_EQ(LinesOfKind(SheetLines(path), "sheet").size(), 2u) << padding.what;
    saved.push_back(path);
  }
  const ScriptRun check = CheckWorkbooks(saved, Writer::Us);
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST(TrailingBytesThatAreNotPadding, AreStillDamage) {
  const struct {
    std::string what;
    xls::bytes::Bytes tail;
  } cases[] = {
      {"one byte not zero", {0x01}},
      {"zeros then a byte not zero", {0x00, 0x00, 0x00, 0x00, 0x00, 0x07}},
      {"a record header cut short", {0x0A, 0x00, 0x00}},
      {"a record longer than the rest", {0x0A, 0x00, 0x08, 0x00, 0x00, 0x00}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.File("damaged.xls");
    std::filesystem::remove(path);
    const xls::bytes::Bytes file = OwnWorkbookWith([&](xls::bytes::Bytes& stream) {
      stream.insert(stream.end(), c.tail.begin(), c.tail.end());
    });
    WriteBytes(path, file);
    EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), path),
              "The workbook \"" + path + "\" is damaged: its record stream ends inside a record")
        << c.what;
    EXPECT_EQ(FileBytes(path), file) << c.what;
  }
}

// Two streams whose names compare equal without regard to case: which one is the workbook
// is anyone's guess (xlrd and POI guess differently), so the file is refused untouched.
TEST(TwoWorkbookStreams, AreRefusedAsInvalidAndLeftUntouched) {
  TempFolder folder;
  for (const std::string second : {"Workbook", "WORKBOOK", "workbook", "WorkBook"}) {
    // The second stream is stored under a name of the same length that differs in its last
    // letter, and renamed in the directory afterwards: our writer stores no duplicate names.
    std::string stand_in = second;
    stand_in.back() = 'X';
    xls::cfb::CompoundDocument document =
        xls::cfb::ReadCompoundDocument(OwnWorkbookWith([](xls::bytes::Bytes&) {}));
    document.children.push_back(
        {stand_in, false, {}, document.FindRootStream("Workbook")->data, {}});
    xls::bytes::Bytes file = xls::cfb::WriteCompoundDocument(document);
    xls::bytes::Bytes utf16;
    for (char c : stand_in) utf16.insert(utf16.end(), {static_cast<std::uint8_t>(c), 0});
    const auto name = std::search(file.begin(), file.end(), utf16.begin(), utf16.end());
    ASSERT_NE(name, file.end());
    *(name + static_cast<std::ptrdiff_t>(utf16.size()) - 2) =
        static_cast<std::uint8_t>(second.back());

    const std::string path = folder.File("two_workbooks.xls");
    std::filesystem::remove(path);
    WriteBytes(path, file);
    EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), path),
              WithPath("The file \"%s\" is invalid", path))
        << second;
    EXPECT_EQ(FileBytes(path), file) << second;
    EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"two_workbooks.xls"}) << second;
  }
}

}  // namespace
}  // namespace arvelle::test
