// Adding the table as a sheet to workbooks that already exist: written by this program
// (three saves to one path), by LibreOffice and by gnumeric (tests/data/xls), and files
// that cannot take a sheet. Results are read back by xlrd and go through our workbook
// checks; the stream positions that no reader checks are checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "append_support.h"
#include "biff_records.h"
#include "core/errors.h"
#include "core/format_settings.h"
#include "compound_document_for_tests.h"
#include "record_walk.h"
#include "sample_tables.h"
#include "sheet_append.h"
#include "sheet_append_for_tests.h"
#include "stream_positions.h"
#include "table_export.h"
#include "temp_folder.h"
#include "workbook_reader.h"

namespace arvelle::test {
namespace {

using namespace xls::biff;

// The fixtures are read-only; their copies must not be, or the save is refused for that.
void CopyWritable(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to);
  std::filesystem::permissions(to, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

// Every position one record holds of another points exactly where it should (BOUNDSHEET,
// INDEX, DBCELL, EXTSST: stream_positions.h). TABID holds a distinct id per sheet, the
// workbook's reference to itself counts the sheets.
void ExpectPositionsPointRight(const xls::bytes::Bytes& stream) {
  // Row offsets not checked: the sheets carried over from gnumeric hold its own.
  EXPECT_EQ(WrongStreamPositions(stream, RowOffsets::NotChecked), std::vector<std::string>{});
  const std::vector<Record> records = Records(stream);
  std::size_t boundSheets = 0;
  for (const Record& r : records)
    if (r.id == kBoundSheet) ++boundSheets;
  for (const Record& r : records) {
    if (r.id == kTabId) {
      std::set<std::uint16_t> ids;
      for (std::size_t at = 0; at + 2 <= r.data.size(); at += 2) ids.insert(r.U16(at));
      EXPECT_EQ(ids.size(), boundSheets);
      EXPECT_EQ(r.data.size(), 2 * boundSheets);
    } else if (r.id == 0x01AE && r.data.size() >= 4 && r.U16(2) == 0x0401) {
      EXPECT_EQ(r.U16(0), boundSheets) << "SUPBOOK";
    }
  }
}

TEST(AddedSheetName, IsSheetOrTheSmallestFreeNumber) {
  const struct {
    std::vector<std::u16string> existing;
    std::u16string expected;
  } cases[] = {
      {{}, u"Sheet"},
      {{u"Sheet1"}, u"Sheet"},
      {{u"Sheet1", u"Sheet"}, u"Sheet2"},
      {{u"Sheet", u"Sheet1", u"Sheet3"}, u"Sheet2"},
      {{u"Data", u"Summary"}, u"Sheet"},
      {{u"Sheet", u"Sheet 1", u"Sheet01"}, u"Sheet1"},
      // Names that differ only in letter case are held to be the same by spreadsheet
      // programs, so they are passed over as well.
      {{u"sheet"}, u"Sheet1"},
      {{u"Sheet", u"SHEET1"}, u"Sheet2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xls::append::NameOfAddedSheet(c.existing), c.expected)
        << c.existing.size() << " names";
}

TEST(ThreeSaves, GiveSheet1SheetSheet2EachWithItsTable) {
  TempFolder folder;
  const std::string path = folder.File("results.xls");
  const std::vector<SampleTable> tables = {SampleNamed("bolts_4"), SampleNamed("exponent"),
                                           SampleNamed("bolts_7")};
  std::vector<std::vector<std::string>> alone;  // each table saved into a file of its own
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const std::string single = folder.File("single" + std::to_string(i) + ".xls");
    ExportSample(tables[i], single);
    alone.push_back(LinesOfSheet(SheetLines(single), 0));
    ExportSample(tables[i], path);
  }
  const std::vector<std::string> lines = SheetLines(path);
  EXPECT_EQ(LinesOfKind(lines, "sheet"),
            (std::vector<std::string>{"sheet\t0\tSheet1\t1\t1", "sheet\t1\tSheet\t0\t0",
                                      "sheet\t2\tSheet2\t0\t0"}));
  EXPECT_EQ(LinesOfKind(lines, "active"), std::vector<std::string>{"active\t0"});
  for (int s = 0; s < 3; ++s) EXPECT_EQ(LinesOfSheet(lines, s), alone[s]) << "sheet " << s;
  ExpectPositionsPointRight(WorkbookStreamOf(FileBytes(path)));
  const ScriptRun check = CheckWorkbook(path, Writer::Us);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_EQ(FilesIn(folder.Path()),
            (std::set<std::string>{"results.xls", "single0.xls", "single1.xls", "single2.xls"}));
}

TEST(ThreeSaves, ReuseTheFontAndCellFormatOfTheFirst) {
  TempFolder folder;
  const std::string path = folder.File("results.xls");
  const SampleTable table = SampleNamed("bolts_4");
  ExportSample(table, path);
  const auto count = [&](std::uint16_t id) {
    const xls::bytes::Bytes stream = WorkbookStreamOf(FileBytes(path));
    const auto records = Records(stream);
    return std::count_if(records.begin(), records.end(),
                         [id](const Record& r) { return r.id == id; });
  };
  const auto fonts = count(kFont), xfs = count(kXf);
  ExportSample(table, path);
  ExportSample(table, path);
  EXPECT_EQ(count(kFont), fonts);
  EXPECT_EQ(count(kXf), xfs);
}

TEST(ThreeSaves, TextsJoinTheSharedStrings) {
  TempFolder folder;
  const std::string path = folder.File("texts.xls");
  const SampleTable texts = SampleNamed("texts_and_look");
  const std::string single = folder.File("single.xls");
  ExportSample(texts, single);
  ExportSample(texts, path);
  ExportSample(SampleNamed("bolts_4"), path);
  ExportSample(texts, path);
  const std::vector<std::string> lines = SheetLines(path);
  const std::vector<std::string> alone = LinesOfSheet(SheetLines(single), 0);
  EXPECT_EQ(LinesOfSheet(lines, 0), alone);
  EXPECT_EQ(LinesOfSheet(lines, 2), alone);
  ExpectPositionsPointRight(WorkbookStreamOf(FileBytes(path)));
  const ScriptRun check = CheckWorkbook(path, Writer::Us);
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

// LibreOffice leaves out the shared strings of a workbook without texts: the table's texts
// then bring their own SST and EXTSST into it.
TEST(Texts, GoIntoAWorkbookWithoutSharedStrings) {
  TempFolder folder;
  const std::string path = folder.File("numbers_only.xls");
  CopyWritable(FixturePath("sheet1_sheet_sheet2.lo.xls"), path);
  const SampleTable texts = SampleNamed("texts_and_look");
  ExportSample(texts, path);
  const std::string single = folder.File("single.xls");
  ExportSample(texts, single);
  const std::vector<std::string> lines = SheetLines(path);
  EXPECT_EQ(LinesOfSheet(lines, 3), LinesOfSheet(SheetLines(single), 0));
  const std::vector<std::string> before = SheetLines(FixturePath("sheet1_sheet_sheet2.lo.xls"));
  for (int s = 0; s < 3; ++s) EXPECT_EQ(LinesOfSheet(lines, s), LinesOfSheet(before, s));
  const xls::bytes::Bytes stream = WorkbookStreamOf(FileBytes(path));
  const auto records = Records(stream);
  EXPECT_EQ(std::ranges::count_if(records, [](const Record& r) { return r.id == kSst; }), 1);
  EXPECT_EQ(std::ranges::count_if(records, [](const Record& r) { return r.id == kExtSst; }), 1);
  ExpectPositionsPointRight(stream);
  const ScriptRun check = CheckWorkbook(path, Writer::AnyProgram);
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

// The workbooks of tests/data/xls that take a sheet: two, one, three (numbers only) and
// twelve sheets, a chart, and a file with both a BIFF5 "Book" and a BIFF8 "Workbook" stream.
const std::vector<std::string> kWorkbookFixtures = {
    "two_sheets.gnm.xls",          "two_sheets.lo.xls",
    "single_sheet.gnm.xls",        "single_sheet.lo.xls",
    "sheet1_sheet_sheet2.gnm.xls", "sheet1_sheet_sheet2.lo.xls",
    "many_sheets.lo.xls",          "chart.lo.xls",
    "book_and_workbook.gnm.xls",
};

class WorkbookFixture : public ::testing::TestWithParam<std::string> {};

// Every fixture with the sheet added, as GetsTheSheetWithNothingOfItLost saves it, through
// our workbook checks: in one run, since the checkers cost more to start than to check.
TEST(WorkbookFixtures, WithTheSheetAddedPassOurChecks) {
  TempFolder folder;
  std::vector<std::string> paths;
  for (const std::string& name : kWorkbookFixtures) {
    const std::string path = folder.File(name);
    CopyWritable(FixturePath(name), path);
    ExportSample(SampleNamed("bolts_4"), path);
    paths.push_back(path);
  }
  const ScriptRun check = CheckWorkbooks(paths, Writer::AnyProgram);
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST_P(WorkbookFixture, GetsTheSheetWithNothingOfItLost) {
  TempFolder folder;
  const std::string original = FixturePath(GetParam());
  const std::string path = folder.File(GetParam());
  CopyWritable(original, path);
  const SampleTable table = SampleNamed("bolts_4");
  ExportSample(table, path);
  // Our workbook checks see this file in WorkbookFixtures.WithTheSheetAddedPassOurChecks.

  const std::vector<std::string> before = SheetLines(original);
  const std::vector<std::string> after = SheetLines(path);
  const std::vector<std::string> sheetsBefore = LinesOfKind(before, "sheet");
  const std::vector<std::string> sheetsAfter = LinesOfKind(after, "sheet");
  ASSERT_EQ(sheetsAfter.size(), sheetsBefore.size() + 1);
  std::vector<std::u16string> names;
  for (std::size_t s = 0; s < sheetsBefore.size(); ++s) {
    // Index and name stay; only the first sheet is selected now.
    const auto cut = [](const std::string& line) {
      return line.substr(0, line.rfind('\t', line.rfind('\t') - 1));
    };
    EXPECT_EQ(cut(sheetsAfter[s]), cut(sheetsBefore[s]));
    EXPECT_EQ(LinesOfSheet(after, static_cast<int>(s)), LinesOfSheet(before, static_cast<int>(s)))
        << "sheet " << s;
    const std::string name = cut(sheetsBefore[s]).substr(cut(sheetsBefore[s]).rfind('\t') + 1);
    names.emplace_back(name.begin(), name.end());
  }
  EXPECT_EQ(sheetsAfter.front().substr(sheetsAfter.front().size() - 4), "\t1\t1");
  const std::u16string added = xls::append::NameOfAddedSheet(names);
  const std::string addedUtf8(added.begin(), added.end());
  const std::size_t n = sheetsBefore.size();
  EXPECT_EQ(sheetsAfter.back(), "sheet\t" + std::to_string(n) + "\t" + addedUtf8 + "\t0\t0");
  EXPECT_EQ(LinesOfKind(after, "active"), std::vector<std::string>{"active\t0"});

  const std::string single = folder.File("single.xls");
  ExportSample(table, single);
  EXPECT_EQ(LinesOfSheet(after, static_cast<int>(n)), LinesOfSheet(SheetLines(single), 0));

  // Every stream but Workbook, byte for byte.
  std::map<std::string, std::string> streamsBefore = ReadStreams(original);
  std::map<std::string, std::string> streamsAfter = ReadStreams(path);
  ASSERT_TRUE(streamsAfter.contains("Workbook"));
  streamsBefore.erase("Workbook");
  streamsAfter.erase("Workbook");
  EXPECT_EQ(streamsAfter, streamsBefore);
  ExpectPositionsPointRight(WorkbookStreamOf(FileBytes(path)));
}

// Every record of the old stream is in the new one, in order and unchanged, but for the
// fields that follow the added sheet.
TEST_P(WorkbookFixture, CarriesEveryRecordOver) {
  TempFolder folder;
  const std::string path = folder.File(GetParam());
  CopyWritable(FixturePath(GetParam()), path);
  const xls::bytes::Bytes oldStream = WorkbookStreamOf(FileBytes(path));
  ExportSample(SampleNamed("bolts_4"), path);
  const xls::bytes::Bytes newStream = WorkbookStreamOf(FileBytes(path));
  const std::vector<Record> before = Records(oldStream), after = Records(newStream);
  const std::set<std::uint16_t> patched = {kBoundSheet, kIndex, kExtSst, kWindow1,
                                           kWindow2,    kTabId, kSst,    0x01AE};
  std::size_t j = 0;
  for (const Record& old : before) {
    while (j < after.size() && after[j].id != old.id) ++j;
    ASSERT_LT(j, after.size()) << "record " << old.id << " at " << old.position << " is lost";
    if (!patched.contains(old.id))
      EXPECT_TRUE(std::ranges::equal(old.data, after[j].data))
          << "record " << old.id << " at " << old.position << " changed";
    else
      EXPECT_GE(after[j].data.size(), old.data.size());
    ++j;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WorkbookFixture, ::testing::ValuesIn(kWorkbookFixtures),
                         [](const auto& testCase) {
                           std::string name = testCase.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Files that cannot take a sheet: each gives its message and stays byte for byte as it was.
TEST(FileThatCannotTakeASheet, GivesItsMessageAndStaysAsItWas) {
  const struct {
    std::string fixture;
    std::string message;  // %s stands for the file's full path
  } cases[] = {
      {"empty.xls", "The file \"\" is invalid"},
      {"plain_text.xls", "The file \"\" is invalid"},
      {"html_table.xls", "The file \"\" is invalid"},
      {"ole2_without_workbook.poi.xls", "The file \"%s\" is invalid"},
      {"biff5_book.gnm.xls", "The file \"%s\" is invalid"},
      {"encrypted_password_secret.poi.xls",
       "The workbook \"%s\" is encrypted or protected with a password; a sheet cannot be added "
       "to it"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.File(c.fixture);
    CopyWritable(FixturePath(c.fixture), path);
    std::string expected = c.message;
    if (const auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, path);
    EXPECT_EQ(MessageOfSave(SampleNamed("bolts_4"), path), expected) << c.fixture;
    EXPECT_EQ(FileBytes(path), FileBytes(FixturePath(c.fixture))) << c.fixture;
  }
  EXPECT_EQ(FilesIn(folder.Path()).size(), std::size(cases));
}

// Puts `records` after the first record `id`, moving the sheets' positions on.
void InsertAfterFirst(xls::bytes::Bytes& stream, std::uint16_t id,
                      const xls::bytes::Bytes& records) {
  const std::vector<Record> all = Records(stream);
  const auto first = std::ranges::find_if(all, [id](const Record& r) { return r.id == id; });
  const auto at = static_cast<long>(first->position + 4 + first->data.size());
  stream.insert(stream.begin() + at, records.begin(), records.end());
  for (const Record& r : Records(stream))
    if (r.id == kBoundSheet)
      xls::bytes::PatchU32(stream, r.position + 4,
                           static_cast<std::uint32_t>(r.U32(0) + records.size()));
}

// Puts `count` copies of the first record `id` after it.
void Duplicate(xls::bytes::Bytes& stream, std::uint16_t id, std::size_t count) {
  const std::vector<Record> all = Records(stream);
  const auto first = std::ranges::find_if(all, [id](const Record& r) { return r.id == id; });
  xls::bytes::Bytes copies;
  for (std::size_t i = 0; i < count; ++i)
    copies.insert(copies.end(), stream.begin() + static_cast<long>(first->position),
                  stream.begin() + static_cast<long>(first->position + 4 + first->data.size()));
  InsertAfterFirst(stream, id, copies);
}

xls::workbook::Workbook BoldTable() {
  // Bold, so that the workbook does not hold its font and cell format already.
  SampleTable table = SampleNamed("bolts_7");
  table.look.bold = true;
  return xls::table::WorkbookOfTable(table.grid, table.look, ".");
}

TEST(DamagedWorkbook, IsRefusedWithTheReason) {
  const struct {
    std::string what;
    std::function<void(xls::bytes::Bytes&)> change;
    std::string reason;
  } cases[] = {
      {"cut inside a record", [](xls::bytes::Bytes& s) { s.resize(s.size() - 3); },
       "is damaged: its record stream ends inside a record"},
      {"without its last EOF", [](xls::bytes::Bytes& s) { s.resize(s.size() - 4); },
       "is damaged: a part of its record stream has no end record (EOF)"},
      {"with a wrong sheet position",
       [](xls::bytes::Bytes& s) {
         for (const Record& r : Records(s))
           if (r.id == kBoundSheet) xls::bytes::PatchU32(s, r.position + 4, r.U32(0) + 1);
       },
       "is damaged: its sheet list does not match its sheets"},
      {"with a full font table", [](xls::bytes::Bytes& s) { Duplicate(s, kFont, 506); },
       "already holds the most fonts a workbook can hold (510)"},
      {"with a full cell-format table", [](xls::bytes::Bytes& s) { Duplicate(s, kXf, 4050 - 17); },
       "already holds the most cell formats a workbook can hold (4050)"},
      {"with a protected structure",
       [](xls::bytes::Bytes& s) {
         for (const Record& r : Records(s))
           if (r.id == kProtect && r.position < 2000) xls::bytes::PatchU16(s, r.position + 4, 1);
       },
       "protects its structure; a sheet cannot be added to it"},
      {"reserved for writing with a password",
       [](xls::bytes::Bytes& s) {
         InsertAfterFirst(s, kWindow1, Hex({0x86, 0x00, 0x00, 0x00}));
       },
       "is protected against changes with a password; a sheet cannot be added to it"},
      {"BIFF5 in a Workbook stream",
       [](xls::bytes::Bytes& s) { xls::bytes::PatchU16(s, 4, 0x0500); },
       "is not an Excel 97-2003 (BIFF8) workbook"},
  };
  const xls::workbook::Workbook workbook = BoldTable();
  for (const auto& c : cases) {
    xls::append::AppendRequest request;
    request.fileName = "/somewhere/book.xls";
    request.table = &workbook;
    try {
      xls::append::AppendTableToWorkbook(OwnWorkbookWith(c.change), request);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "The workbook \"/somewhere/book.xls\" " + c.reason) << c.what;
    }
  }
}

TEST(AppendRequest, NamesTheSheetOrRefusesWhatItCannotDo) {
  const xls::workbook::Workbook workbook = BoldTable();
  const xls::bytes::Bytes file = OwnWorkbookWith([](xls::bytes::Bytes&) {});
  const auto messageOf = [&](const xls::append::AppendRequest& request) {
    try {
      xls::append::AppendTableToWorkbook(file, request);
    } catch (const Exception& error) {
      return error.Message();
    }
    return std::string();
  };
  xls::append::AppendRequest request;
  request.fileName = "/somewhere/book.xls";
  request.table = &workbook;
  request.sheetPos = 1;
  EXPECT_EQ(messageOf(request),
            "The workbook \"/somewhere/book.xls\" cannot take a sheet between its sheets; only "
            "after the last one");
  request.sheetPos = 2;  // past the last sheet: appended
  request.sheetName = "SHEET1";
  EXPECT_EQ(messageOf(request),
            "The workbook \"/somewhere/book.xls\" already has a sheet named \"SHEET1\"");
  request.sheetName = "Results";
  const xls::bytes::Bytes result = xls::append::AppendTableToWorkbook(file, request);
  const xls::bytes::Bytes stream = WorkbookStreamOf(result);
  const xls::read::WorkbookRecords book = xls::read::ReadWorkbookRecords(stream, "");
  ASSERT_EQ(book.sheetList.size(), 2u);
  EXPECT_EQ(book.sheetList[1].name, u"Results");
  request.table = nullptr;
  EXPECT_EQ(messageOf(request), "No table to add to the workbook");
}

// A chart nested in a worksheet is a substream of its own: its window records are the
// chart's, and the selection of the sheets leaves them as they are.
TEST(SelectSheet, LeavesTheWindowOfAChartInASheetAlone) {
  // A BOF of a chart, a WINDOW2 marked selected and shown, an EOF.
  xls::bytes::Bytes chart;
  xls::bytes::ByteWriter w(chart);
  w.U16(xls::biff::kBof);
  w.U16(16);
  w.U16(0x0600);
  w.U16(0x0020);
  w.Zeros(12);
  w.U16(xls::biff::kWindow2);
  w.U16(18);
  w.U16(0x06B6);
  w.Zeros(16);
  w.U16(xls::biff::kEof);
  w.U16(0);
  // Before the sheet's own EOF, the last record of the stream.
  const xls::bytes::Bytes file = OwnWorkbookWith([&](xls::bytes::Bytes& stream) {
    stream.insert(stream.end() - 4, chart.begin(), chart.end());
  });
  const SampleTable table = SampleNamed("bolts_4");
  const xls::workbook::Workbook workbook = xls::table::WorkbookOfTable(table.grid, table.look, ".");
  xls::append::AppendRequest request;
  request.table = &workbook;
  request.selectSheet = 2;
  const xls::bytes::Bytes stream =
      WorkbookStreamOf(xls::append::AppendTableToWorkbook(file, request));
  std::vector<std::uint16_t> windowFlags;
  for (const Record& record : Records(stream))
    if (record.id == xls::biff::kWindow2) windowFlags.push_back(record.U16(0));
  // The first sheet's, the chart's, the added sheet's.
  ASSERT_EQ(windowFlags.size(), 3u);
  const std::uint16_t shown = xls::biff::kWindow2Selected | xls::biff::kWindow2Active;
  EXPECT_EQ(windowFlags[0] & shown, 0);
  EXPECT_EQ(windowFlags[1], 0x06B6);
  EXPECT_EQ(windowFlags[2] & shown, shown);
}

TEST(DamagedWorkbook, StaysAsItWasOnDisk) {
  TempFolder folder;
  const std::string path = folder.File("damaged.xls");
  const xls::bytes::Bytes damaged =
      OwnWorkbookWith([](xls::bytes::Bytes& s) { s.resize(s.size() - 4); });
  WriteBytes(path, damaged);
  EXPECT_NE(MessageOfSave(SampleNamed("bolts_4"), path).find("has no end record"),
            std::string::npos);
  EXPECT_EQ(FileBytes(path), damaged);
  EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"damaged.xls"});
}

TEST(SelectSheet, MakesThatSheetActiveAndOnlyItSelected) {
  TempFolder folder;
  const std::string path = folder.File("book.xls");
  CopyWritable(FixturePath("sheet1_sheet_sheet2.lo.xls"), path);
  const SampleTable table = SampleNamed("bolts_4");
  const FormatSettingsRecord saved = FormatSettings;
  FormatSettings.DecimalSeparator = u'.';
  XLSExport(table.grid, table.look, path, "", -1, 4, InsertInSheet::Clear);
  FormatSettings = saved;
  EXPECT_EQ(LinesOfKind(SheetLines(path), "sheet"),
            (std::vector<std::string>{"sheet\t0\tSheet1\t0\t0", "sheet\t1\tSheet\t0\t0",
                                      "sheet\t2\tSheet2\t0\t0", "sheet\t3\tSheet3\t1\t1"}));
}

// The number of records `id` in the globals of the workbook at `path`.
std::size_t GlobalsRecords(const std::string& path, std::uint16_t id) {
  std::size_t count = 0;
  for (const Record& r : Records(WorkbookStreamOf(FileBytes(path)))) {
    if (r.id == kEof) break;
    count += r.id == id;
  }
  return count;
}

// A font table holds 510 fonts at most. A workbook with 509 takes the table's new font and
// then the table again, whose font it now holds; with 510 or 511 a new font is refused and
// the file stays as it was. The sheets are read back by xlrd.
TEST(FullFontTable, TakesANewFontUpTo510AndNoMore) {
  TempFolder folder;
  SampleTable bold = CalculatedTable("bold", "7");
  bold.look.bold = true;  // a font our own workbook does not hold
  SampleTable italic = bold;
  italic.look.italic = true;
  ExportSample(bold, folder.File("alone.xls"));
  const std::vector<std::string> alone = LinesOfSheet(SheetLines(folder.File("alone.xls")), 0);

  WriteBytes(folder.File("own.xls"), OwnWorkbookWith([](xls::bytes::Bytes&) {}));
  const std::size_t own = GlobalsRecords(folder.File("own.xls"), kFont);
  for (const std::size_t fonts : {509u, 510u, 511u}) {
    SCOPED_TRACE(fonts);
    const std::string path = folder.File(std::to_string(fonts) + ".xls");
    const xls::bytes::Bytes file =
        OwnWorkbookWith([&](xls::bytes::Bytes& s) { Duplicate(s, kFont, fonts - own); });
    WriteBytes(path, file);
    ASSERT_EQ(GlobalsRecords(path, kFont), fonts);
    const std::string full =
        "The workbook \"" + path + "\" already holds the most fonts a workbook can hold (510)";
    if (fonts == 509) {
      ASSERT_EQ(MessageOfSave(bold, path), "");
      EXPECT_EQ(GlobalsRecords(path, kFont), 510u);
      ASSERT_EQ(MessageOfSave(bold, path), "");
      EXPECT_EQ(GlobalsRecords(path, kFont), 510u);
      const std::vector<std::string> lines = SheetLines(path);
      EXPECT_EQ(LinesOfSheet(lines, 1), alone);
      EXPECT_EQ(LinesOfSheet(lines, 2), alone);
      const xls::bytes::Bytes full510 = FileBytes(path);
      EXPECT_EQ(MessageOfSave(italic, path), full);
      EXPECT_EQ(FileBytes(path), full510);
    } else {
      EXPECT_EQ(MessageOfSave(bold, path), full);
      EXPECT_EQ(FileBytes(path), file);
    }
  }
}

// A workbook without shared strings gets them right before the first record that must follow
// them: here BOOKEXT, with THEME and COMPAT12 after it. Checked record by record, and by our
// BIFF8 check, which knows that order; xlrd reads the texts.
TEST(Texts, MakeTheirSharedStringsRightBeforeTheRecordsThatFollowThem) {
  TempFolder folder;
  xls::cfb::CompoundDocument document =
      xls::cfb::ReadCompoundDocument(FileBytes(FixturePath("sheet1_sheet_sheet2.lo.xls")));
  xls::bytes::Bytes& stream = document.FindRootStream("Workbook")->data;
  // THEME (the default theme) and COMPAT12: each its id, its future-record header (its id
  // again, flags and 8 reserved bytes) and a 4-byte value.
  xls::bytes::Bytes followers;
  xls::bytes::ByteWriter w(followers);
  for (const auto& [id, value] : {std::pair{kTheme, 124226u}, std::pair{kCompat12, 0u}}) {
    w.U16(id);
    w.U16(16);
    w.U16(id);
    w.Zeros(10);
    w.U32(value);
  }
  InsertAfterFirst(stream, kBookExt, followers);
  const std::string path = folder.File("followers.xls");
  WriteBytes(path, xls::cfb::WriteCompoundDocument(document));
  ASSERT_EQ(GlobalsRecords(path, kSst), 0u);

  const SampleTable texts = SampleNamed("texts_and_look");
  ASSERT_EQ(MessageOfSave(texts, path), "");
  std::vector<std::uint16_t> ids;  // of the globals, without their CONTINUE records
  for (const Record& r : Records(WorkbookStreamOf(FileBytes(path)))) {
    if (r.id != kContinue) ids.push_back(r.id);
    if (r.id == kEof) break;
  }
  const auto sst = std::ranges::find(ids, kSst);
  ASSERT_NE(sst, ids.end());
  // MSODRAWINGGROUP stood right before BOOKEXT.
  EXPECT_EQ(std::vector<std::uint16_t>(sst - 1, ids.end()),
            (std::vector<std::uint16_t>{0x00EB, kSst, kExtSst, kBookExt, kTheme, kCompat12, kEof}));
  const ScriptRun walk = test::Run(std::string("/usr/bin/python3 ") + ARVELLE_WORKBOOK_CHECKS +
                                   "/biff_walk.py '" + path + "'");
  EXPECT_EQ(walk.exitCode, 0) << walk.out;
  ExportSample(texts, folder.File("alone.xls"));
  EXPECT_EQ(LinesOfSheet(SheetLines(path), 3),
            LinesOfSheet(SheetLines(folder.File("alone.xls")), 0));
}

// Tabs scrolled to the last sheet: after the save the first tab shown is at or before the
// active sheet's, so that its tab is in view.
TEST(SelectSheet, BringsTheActiveSheetsTabIntoView) {
  xls::cfb::CompoundDocument document =
      xls::cfb::ReadCompoundDocument(FileBytes(FixturePath("sheet1_sheet_sheet2.lo.xls")));
  xls::bytes::Bytes& stream = document.FindRootStream("Workbook")->data;
  for (const Record& r : Records(stream))
    if (r.id == kWindow1) {
      xls::bytes::PatchU16(stream, r.position + 4 + xls::biff::kWindow1ActiveTab, 2);
      xls::bytes::PatchU16(stream, r.position + 4 + xls::biff::kWindow1FirstTab, 2);
    }
  const xls::bytes::Bytes scrolled = xls::cfb::WriteCompoundDocument(document);
  const xls::workbook::Workbook workbook = BoldTable();
  for (const int select : {1, 2, 4}) {
    SCOPED_TRACE(select);
    xls::append::AppendRequest request;
    request.table = &workbook;
    request.selectSheet = select;
    int windows = 0;
    // Held here: the records look into it, and a temporary would be gone before the loop.
    const xls::bytes::Bytes appended =
        WorkbookStreamOf(xls::append::AppendTableToWorkbook(scrolled, request));
    for (const Record& r : Records(appended))
      if (r.id == kWindow1) {
        ++windows;
        EXPECT_EQ(r.U16(xls::biff::kWindow1ActiveTab), select - 1);
        EXPECT_LE(r.U16(xls::biff::kWindow1FirstTab), select - 1);
      }
    EXPECT_EQ(windows, 1);
  }
}

}  // namespace
}  // namespace arvelle::test
