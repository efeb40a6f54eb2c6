// Our compound-document reader and writer: what is written comes back whole, the sibling
// trees we write are red-black trees in the directory's name order, and damaged documents
// of every kind are refused with the file's "invalid" message, in time linear in their size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "append_support.h"
#include "cfb/compound_document.h"
#include "core/errors.h"
#include "core/string_grid.h"
#include "compound_document_for_tests.h"
#include "crafted_documents.h"
#include "sheet_append.h"
#include "sheet_append_for_tests.h"
#include "table_export.h"
#include "workbook_file.h"
#include "temp_folder.h"
#include "workbook_file_for_tests.h"

namespace arvelle::xls {

using append::AppendRequest;
using append::AppendTableToWorkbook;
using append::AppendTableToWorkbookImage;
using bytes::Bytes;
using bytes::PatchU32;
using bytes::ReadU16;
using bytes::ReadU32;
using table::WorkbookOfTable;
using workbook::Workbook;
using workbook::XlsFileOfWorkbook;

namespace {

Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 31 + seed);
  return data;
}

cfb::ClassId ClassIdOf(std::uint8_t first) {
  cfb::ClassId id{};
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(first + i);
  return id;
}

cfb::CompoundEntry Stream(std::string name, Bytes data) {
  cfb::CompoundEntry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

cfb::CompoundEntry Storage(std::string name, cfb::ClassId id, std::vector<cfb::CompoundEntry> children) {
  cfb::CompoundEntry entry;
  entry.name = std::move(name);
  entry.isStorage = true;
  entry.classId = id;
  entry.children = std::move(children);
  return entry;
}

// The order the directory keeps (names here are ASCII): the shorter first, then by the
// upper-cased characters.
bool NameBefore(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  const auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  return upper(a) < upper(b);
}

// `children` sorted as the reader gives them back, recursively.
std::vector<cfb::CompoundEntry> InNameOrder(std::vector<cfb::CompoundEntry> children) {
  std::sort(children.begin(), children.end(), [](const cfb::CompoundEntry& a, const cfb::CompoundEntry& b) {
    return NameBefore(a.name, b.name);
  });
  for (cfb::CompoundEntry& child : children) child.children = InNameOrder(child.children);
  return children;
}

void ExpectSameEntries(const std::vector<cfb::CompoundEntry>& read,
                       const std::vector<cfb::CompoundEntry>& written) {
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(written[i].name);
    EXPECT_EQ(read[i].name, written[i].name);
    EXPECT_EQ(read[i].isStorage, written[i].isStorage);
    EXPECT_EQ(read[i].classId, written[i].classId);
    EXPECT_TRUE(read[i].data == written[i].data)
        << read[i].data.size() << " bytes read, " << written[i].data.size() << " written";
    ExpectSameEntries(read[i].children, written[i].children);
  }
}

void ExpectRoundTrip(const cfb::CompoundDocument& document) {
  const Bytes bytes = cfb::WriteCompoundDocument(document);
  EXPECT_EQ(bytes.size() % 512, 0u);
  const cfb::CompoundDocument read = cfb::ReadCompoundDocument(bytes);
  EXPECT_EQ(read.rootClassId, document.rootClassId);
  ExpectSameEntries(read.children, InNameOrder(document.children));
  EXPECT_EQ(cfb::WriteCompoundDocument(read), bytes) << "written again, the bytes change";
  EXPECT_EQ(cfb::CompoundFileImage(document).Joined(), bytes) << "the pieces differ from the bytes";
}

TEST(CompoundRoundTrip, StreamsOnEitherSideOfTheMiniStreamCutoff) {
  for (std::size_t size : {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 70000, 1 << 20}) {
    SCOPED_TRACE(size);
    cfb::CompoundDocument document;
    document.children = {Stream("Workbook", Pattern(size, 1)),
                         Stream("Other", Pattern(size / 3, 2)),
                         Stream("\x05SummaryInformation", Pattern(100, 3))};
    ExpectRoundTrip(document);
  }
}

TEST(CompoundRoundTrip, ManyStreamsAndNestedStoragesWithTheirClassIds) {
  cfb::CompoundDocument document;
  document.rootClassId = ClassIdOf(0x10);
  for (int i = 0; i < 300; ++i)
    document.children.push_back(Stream("s" + std::to_string(i * 7 % 300),
                                       Pattern(static_cast<std::size_t>(i) * 61 % 9000, i)));
  std::vector<cfb::CompoundEntry> inner = {Stream("deep", Pattern(5000, 4)), Stream("x", {})};
  document.children.push_back(
      Storage("ObjectPool", ClassIdOf(0x40),
              {Storage("_1234", ClassIdOf(0x80), inner), Stream("\x01Ole", Pattern(20, 5)),
               Storage("Empty", ClassIdOf(0xA0), {})}));
  ExpectRoundTrip(document);
}

// More than 109 FAT sectors: the header's list is full and the DIFAT sectors take the rest.
TEST(CompoundRoundTrip, DocumentLargeEnoughForDifatSectors) {
  cfb::CompoundDocument document;
  document.children = {Stream("Workbook", Pattern(16 << 20, 6)), Stream("b", Pattern(10, 7))};
  const Bytes bytes = cfb::WriteCompoundDocument(document);
  ASSERT_GT(ReadU32(bytes, 0x2C), 109u);
  EXPECT_EQ(ReadU32(bytes, 0x48), 2u);
  ExpectRoundTrip(document);
}

// A directory as written, read by the fields alone. Our writer puts the directory's sectors
// one after the other, right before the first FAT sector.
struct WrittenEntry {
  std::string name;  // ASCII names only in these tests
  int type = 0;
  bool red = false;
  std::uint32_t left = 0, right = 0, child = 0;
};

std::vector<WrittenEntry> DirectoryOf(const Bytes& doc) {
  std::vector<WrittenEntry> entries;
  const std::size_t first = 512 * (std::size_t{ReadU32(doc, 0x30)} + 1);
  const std::size_t end = 512 * (std::size_t{ReadU32(doc, 0x4C)} + 1);
  for (std::size_t at = first; at < end; at += 128) {
    WrittenEntry e;
    for (std::size_t i = 0; i + 2 < ReadU16(doc, at + 0x40); i += 2)
      e.name.push_back(static_cast<char>(ReadU16(doc, at + i)));
    e.type = doc[at + 0x42];
    e.red = doc[at + 0x43] == 0;
    e.left = ReadU32(doc, at + 0x44);
    e.right = ReadU32(doc, at + 0x48);
    e.child = ReadU32(doc, at + 0x4C);
    entries.push_back(e);
  }
  return entries;
}

// Checks the tree from `node`: its names in order, no red node with a red child, the same
// number of black nodes on every path. Gives that number.
int BlackHeight(const std::vector<WrittenEntry>& dir, std::uint32_t node, bool parentRed,
                std::vector<std::string>& inOrder) {
  if (node == 0xFFFFFFFF) return 1;
  const WrittenEntry& e = dir.at(node);
  EXPECT_FALSE(parentRed && e.red) << e.name << " is red under a red parent";
  const int left = BlackHeight(dir, e.left, e.red, inOrder);
  inOrder.push_back(e.name);
  const int right = BlackHeight(dir, e.right, e.red, inOrder);
  EXPECT_EQ(left, right) << "black heights differ below " << e.name;
  return left + (e.red ? 0 : 1);
}

TEST(CompoundWriter, KeepsEveryStorageInARedBlackTreeInNameOrder) {
  const std::vector<std::string> names = {"Workbook", "b",    "\x05Other", "AA", "a1", "Zeta",
                                          "ccc",      "Dd",   "E",         "ab", "AC", "Ad",
                                          "zz",       "Work", "book",      "F"};
  for (std::size_t count = 1; count <= names.size(); ++count) {
    SCOPED_TRACE(count);
    cfb::CompoundDocument document;
    std::vector<cfb::CompoundEntry> nested;
    for (std::size_t i = 0; i < count; ++i) {
      document.children.push_back(Stream(names[i], Pattern(i * 700, 1)));
      nested.push_back(Stream(names[count - 1 - i], Pattern(i, 2)));
    }
    document.children.push_back(Storage("Nested storage", {}, nested));
    const std::vector<WrittenEntry> dir = DirectoryOf(cfb::WriteCompoundDocument(document));
    // The root, the streams, the storage and its streams; the rest of the last sector is
    // unused entries that point nowhere.
    ASSERT_EQ(dir.size(), (2 * count + 2 + 3) / 4 * 4);
    for (std::size_t id = 2 * count + 2; id < dir.size(); ++id) {
      EXPECT_EQ(dir[id].type, 0);
      EXPECT_EQ(dir[id].left & dir[id].right & dir[id].child, 0xFFFFFFFFu) << "unused " << id;
    }
    for (std::size_t id = 0; id < dir.size(); ++id) {
      if (dir[id].type != 1 && dir[id].type != 5) continue;
      SCOPED_TRACE(dir[id].name);
      std::vector<std::string> inOrder;
      const std::uint32_t top = dir[id].child;
      ASSERT_NE(top, 0xFFFFFFFFu);
      EXPECT_FALSE(dir.at(top).red) << "the tree's root is red";
      BlackHeight(dir, top, false, inOrder);
      EXPECT_EQ(inOrder.size(), dir[id].type == 5 ? count + 1 : count);
      EXPECT_TRUE(std::is_sorted(inOrder.begin(), inOrder.end(), NameBefore));
      EXPECT_EQ(std::adjacent_find(
                    inOrder.begin(), inOrder.end(),
                    [](const std::string& a, const std::string& b) { return !NameBefore(a, b); }),
                inOrder.end());
    }
  }
}

TEST(CompoundWriter, RefusesNamesThatCannotBeStored) {
  for (const std::string& name :
       {std::string(), std::string(32, 'a'), std::string("a/b"), std::string("a\\b"),
        std::string("a:b"), std::string("a!b"), std::string("\xFF")}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(cfb::BuildCompoundDocument({{name, Bytes(3, 0)}}), Exception);
  }
  EXPECT_NO_THROW(cfb::BuildCompoundDocument({{std::string(31, 'a'), Bytes(3, 0)}}));
  // The directory compares names ignoring letter case, so these are one name twice.
  EXPECT_THROW(cfb::BuildCompoundDocument({{"Book", {}}, {"BOOK", {}}}), Exception);
}

// The table's workbook, as "Save" adds it to an existing file.
const Workbook& TableWorkbook() {
  static const Workbook table = [] {
    StringGrid grid(7, 3);
    grid.SetCellEx(1, 1, "36");
    return WorkbookOfTable(grid, MainWindowGridLook(), ".");
  }();
  return table;
}

std::string MessageOfAppend(const Bytes& file) {
  AppendRequest request;
  request.fileName = "/books/book.xls";
  request.table = &TableWorkbook();
  try {
    AppendTableToWorkbook(file, request);
  } catch (const Exception& error) {
    return error.Message();
  }
  return "added a sheet";
}

TEST(CompoundReader, RefusesEveryKindOfDamage) {
  for (const test::CraftedDocument& damaged : test::DamagedDocuments()) {
    SCOPED_TRACE(damaged.name);
    try {
      cfb::ReadCompoundDocument(damaged.bytes);
      ADD_FAILURE() << "read";
    } catch (const Exception& error) {
      // Refused for the damage it has, not for something the generator got wrong.
      EXPECT_NE(error.Message().find(damaged.refusal), std::string::npos) << error.Message();
    }
    EXPECT_EQ(MessageOfAppend(damaged.bytes), "The file \"/books/book.xls\" is invalid");
  }
  EXPECT_EQ(test::DamagedDocuments().back().bytes.size(), 6144u);
}

// The damaged documents start from sound ones: the refusals above come from the damage.
TEST(CompoundReader, ReadsTheSoundDocumentsTheDamageStartsFrom) {
  EXPECT_EQ(cfb::ReadCompoundDocument(test::ChainedSiblingDirectory(60)).children.size(), 60u);
  // Storages eight deep, more than any real document has.
  const cfb::CompoundDocument nested = cfb::ReadCompoundDocument(test::NestedStorageDirectory(8));
  const std::vector<cfb::CompoundEntry>* level = &nested.children;
  for (int depth = 1; depth <= 8; ++depth) {
    ASSERT_EQ(level->size(), 1u) << depth;
    EXPECT_EQ(level->front().name, "s" + std::to_string(depth));
    EXPECT_TRUE(level->front().isStorage);
    level = &level->front().children;
  }
  EXPECT_TRUE(level->empty());
  const Bytes own = XlsFileOfWorkbook(TableWorkbook());
  EXPECT_EQ(MessageOfAppend(own), "added a sheet");
}

TEST(CompoundReader, ReadsVersion4Documents) {
  for (std::size_t size : {4096, 5000, 8192}) {
    SCOPED_TRACE(size);
    const cfb::CompoundDocument read = cfb::ReadCompoundDocument(test::Version4Document(size));
    ASSERT_EQ(read.children.size(), 1u);
    const Bytes& data = read.children[0].data;
    ASSERT_EQ(data.size(), size);
    for (std::size_t i = 0; i < size; ++i)
      ASSERT_EQ(data[i], static_cast<std::uint8_t>(i * 7 + 3)) << i;
  }
  // Cut inside the last sector: its padding may be missing, the stream's bytes may not. The
  // Workbook's second sector starts at 4096 * 4 and holds 904 of its bytes.
  Bytes cut = test::Version4Document(5000);
  cut.resize(4096 * 4 + 904);
  EXPECT_EQ(cfb::ReadCompoundDocument(cut).children.at(0).data.size(), 5000u);
  cut.pop_back();
  EXPECT_THROW(cfb::ReadCompoundDocument(cut), Exception);
}

// A stream that lies in one piece of the file is read where it lies; one stored in pieces,
// or in the mini stream, is copied. Either way it reads the same, as does the rest.
TEST(CompoundReader, LeavesAStreamInOnePieceWhereItLies) {
  const Bytes inOrder = cfb::BuildCompoundDocument(
      {{"Workbook", Pattern(5000, 1)}, {"Small", Pattern(100, 2)}, {"Other", Pattern(3000, 3)}});
  const struct {
    const char* what;
    Bytes file;
    std::string name;
    bool inFile;
  } cases[] = {{"in one piece", inOrder, "WORKBOOK", true},
               {"back to front", test::WithWorkbookBackToFront(inOrder), "Workbook", false},
               {"in the mini stream", inOrder, "Small", false},
               {"absent", inOrder, "Book", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const cfb::DocumentWithStreamInFile read = cfb::ReadCompoundDocumentLeavingStream(c.file, c.name);
    const Bytes expected = c.name == "Small"  ? Pattern(100, 2)
                           : c.name == "Book" ? Bytes()
                                              : Pattern(5000, 1);
    EXPECT_EQ(Bytes(read.stream.begin(), read.stream.end()), expected);
    const std::uint8_t* at = read.stream.data();
    EXPECT_EQ(at >= c.file.data() && at < c.file.data() + c.file.size(), c.inFile);
    const cfb::CompoundDocument copied = cfb::ReadCompoundDocument(c.file);
    ASSERT_EQ(read.document.children.size(), copied.children.size());
    for (std::size_t i = 0; i < copied.children.size(); ++i) {
      const bool left = c.inFile && copied.children[i].name == "Workbook";
      EXPECT_EQ(read.document.children[i].data, left ? Bytes() : copied.children[i].data)
          << copied.children[i].name;
    }
  }
}

// The save reads a Workbook stream in one piece where it lies and one in pieces from a copy:
// the file with the sheet added is the same.
TEST(CompoundReader, AWorkbookInPiecesTakesTheSheetAsOneInOnePiece) {
  // A Workbook stream past the mini stream's 4096 bytes.
  StringGrid grid(7, 300);
  for (int row = 1; row < 300; ++row) grid.SetCellEx(1, row, std::to_string(row * 3));
  const Bytes inOrder = XlsFileOfWorkbook(WorkbookOfTable(grid, MainWindowGridLook(), "."));
  const Bytes backToFront = test::WithWorkbookBackToFront(inOrder);
  ASSERT_NE(backToFront, inOrder);
  AppendRequest request;
  request.fileName = "/books/book.xls";
  request.table = &TableWorkbook();
  const Bytes added = AppendTableToWorkbook(inOrder, request);
  EXPECT_EQ(AppendTableToWorkbook(backToFront, request), added);
  // As the save hands the file over, to be let go as soon as it is no longer read.
  EXPECT_EQ(AppendTableToWorkbook(Bytes(backToFront), request), added);
  EXPECT_EQ(AppendTableToWorkbook(Bytes(inOrder), request), added);
  EXPECT_EQ(AppendTableToWorkbookImage(Bytes(inOrder), request).Joined(), added);
}

// 33,000 entries chained as siblings, each the right sibling of the one before, as some
// writers link them: far deeper than a red-black tree over them, and still a sound
// directory. It is read in one pass, without recursion; it holds no Workbook stream, so the
// append refuses it for that.
TEST(CompoundReader, ReadsADirectoryOf33000ChainedSiblings) {
  const Bytes file = test::ChainedSiblingDirectory(33000);
  EXPECT_GT(file.size(), 4000000u);
  const cfb::CompoundDocument read = cfb::ReadCompoundDocument(file);
  ASSERT_EQ(read.children.size(), 33000u);
  EXPECT_EQ(read.children.front().name, "s1");
  EXPECT_EQ(read.children.back().name, "s33000");
  EXPECT_EQ(MessageOfAppend(file), "The file \"/books/book.xls\" is invalid");
}

// 40,000 storages, each inside the one before: refused as any damage is, without running
// out of stack, and the file saved to stays as it was.
TEST(CompoundReader, RefusesStoragesNestedFortyThousandDeep) {
  const Bytes file = test::NestedStorageDirectory(40000);
  EXPECT_THROW(cfb::ReadCompoundDocument(file), Exception);
  EXPECT_EQ(MessageOfAppend(file), "The file \"/books/book.xls\" is invalid");
  test::TempFolder folder;
  const std::string path = folder.File("nested.xls");
  test::WriteBytes(path, file);
  EXPECT_EQ(test::MessageOfSave(test::CalculatedTable("bolts_4", "4"), path),
            "The file \"" + path + "\" is invalid");
  EXPECT_EQ(test::FileBytes(path), file);
  EXPECT_EQ(test::FilesIn(folder.Path()), std::set<std::string>{"nested.xls"});
}

// Version 3 readers take the low half of a stream's size only: old writers left garbage in
// the high half, of the streams and of the root (the mini stream's size).
TEST(CompoundReader, Version3IgnoresTheHighHalfOfEverySize) {
  const Bytes sound = XlsFileOfWorkbook(TableWorkbook());
  Bytes garbage = sound;
  int patched = 0;
  const std::size_t first = 512 * (std::size_t{ReadU32(sound, 0x30)} + 1);
  const std::size_t end = 512 * (std::size_t{ReadU32(sound, 0x4C)} + 1);
  for (std::size_t at = first; at < end; at += 128) {
    const std::uint8_t type = sound[at + 0x42];
    if (type != 2 && type != 5) continue;  // a stream or the root
    PatchU32(garbage, at + 0x7C, 0xA5000001u + static_cast<std::uint32_t>(at));
    ++patched;
  }
  ASSERT_EQ(ReadU16(sound, 0x1A), 3u);
  ASSERT_EQ(patched, 4);  // the root, the Workbook and the two summaries
  const cfb::CompoundDocument read = cfb::ReadCompoundDocument(garbage);
  EXPECT_EQ(cfb::WriteCompoundDocument(read), cfb::WriteCompoundDocument(cfb::ReadCompoundDocument(sound)));
  EXPECT_EQ(MessageOfAppend(garbage), "added a sheet");
}

}  // namespace
}  // namespace arvelle::xls
