#include "sheet_append.h"

#include "sheet_append_for_tests.h"

#include <limits>
#include <set>

#include "format_merge.h"
#include "record_layouts.h"
#include "record_splicer.h"
#include "string_merge.h"
#include "biff_records.h"
#include "compound_document.h"
#include "core/errors.h"
#include "core/utf.h"
#include "messages.h"
#include "property_sets.h"
#include "shared_strings.h"
#include "workbook_reader.h"
#include "worksheet_substream.h"
#include "xl_string.h"

namespace arvelle::xls::append {

using bytes::Bytes;
using bytes::ByteWriter;
using bytes::PatchU16;
using bytes::PatchU32;
using bytes::ReadU16;
using messages::WorkbookRefusal;
using read::ReadWorkbookRecords;
using read::SheetEntry;
using read::Substream;
using read::WorkbookRecords;
using workbook::CellIndexes;
using workbook::kWorkbookStreamName;
using workbook::SharedStrings;
using workbook::Workbook;
using workbook::WriteWorksheet;

namespace {

using namespace biff;

Bytes Copy(std::span<const std::uint8_t> data) { return Bytes(data.begin(), data.end()); }

// Refuses what cannot be carried over completely or may not be changed.
void CheckCarriedOver(const WorkbookRecords& book, const std::string& fileName) {
  const Substream& globals = book.globals;
  if (!book.WithId(globals, kWriteProtect).empty())
    messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kWriteProtected);
  for (std::size_t i : book.WithId(globals, kProtect)) {
    const auto& data = book.records[i].data;
    if (data.size() >= kProtectLock + 2 && ReadU16(data, kProtectLock) != 0)
      messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kStructureProtected);
  }
  if (book.WithId(globals, kXf).size() < kFirstUserXf)
    messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kTooFewCellFormats);
  if (book.WithId(globals, kFont).empty())
    messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kNoFonts);
  if (book.WithId(globals, kBoundSheet).empty())
    messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kNoSheets);
}

// The name of the added sheet: the requested one, or by the rule of NameOfAddedSheet.
std::u16string AddedSheetName(const WorkbookRecords& book, const AppendRequest& request) {
  std::vector<std::u16string> names;
  for (const SheetEntry& entry : book.sheetList) names.push_back(entry.name);
  if (request.sheetPos >= 1 && request.sheetPos <= static_cast<int>(names.size()))
    messages::ThrowWorkbookRefused(request.fileName, WorkbookRefusal::kSheetBetweenSheets);
  const std::u16string name =
      request.sheetName.empty() ? NameOfAddedSheet(names) : text::Utf16FromUtf8(request.sheetName);
  for (const std::u16string& existing : names)
    if (SameSheetName(existing, name))
      messages::ThrowSheetNameTaken(request.fileName, request.sheetName);
  return name;
}

// TABID holds one id per sheet in sheet order; the new sheet gets the smallest unused one.
void PlanTabIds(const WorkbookRecords& book, RecordSplicer& splicer, const std::string& fileName) {
  for (std::size_t i : book.WithId(book.globals, kTabId)) {
    Bytes data = Copy(book.records[i].data);
    std::set<std::uint16_t> used;
    for (std::size_t at = 0; at + 2 <= data.size(); at += 2) used.insert(ReadU16(data, at));
    std::uint16_t id = kFirstTabId;
    while (used.contains(id)) ++id;  // at most one id per two bytes of the record
    data.resize(data.size() & ~std::size_t{1});
    if (data.size() + 2 > kMaxRecordData || id > kMaxTabId)
      messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kTooManySheets);
    ByteWriter(data).U16(id);
    splicer.Replace(i, std::move(data));
  }
}

// The workbook's reference to itself counts its sheets, as Excel writes it (the readers
// ignore it); a count that was right stays right.
void PlanSelfReference(const WorkbookRecords& book, RecordSplicer& splicer) {
  const std::size_t sheets = book.sheetList.size();
  for (std::size_t i : book.WithId(book.globals, kSupBook)) {
    const auto& data = book.records[i].data;
    if (data.size() < kSupBookKind + 2 || ReadU16(data, kSupBookKind) != kSupBookSelf ||
        ReadU16(data, kSupBookSheetCount) != sheets)
      continue;
    Bytes counted = Copy(data);
    PatchU16(counted, kSupBookSheetCount, static_cast<std::uint16_t>(sheets + 1));
    splicer.Replace(i, std::move(counted));
  }
}

// The active sheet shown and selected, no other sheet selected, the tabs from the first.
void PlanWindows(const WorkbookRecords& book, int active, RecordSplicer& splicer) {
  for (std::size_t i : book.WithId(book.globals, kWindow1)) {
    if (book.records[i].data.size() < kWindow1SelectedTabs + 2) continue;
    Bytes data = Copy(book.records[i].data);
    PatchU16(data, kWindow1ActiveTab, static_cast<std::uint16_t>(active));
    PatchU16(data, kWindow1FirstTab, 0);
    PatchU16(data, kWindow1SelectedTabs, 1);
    splicer.Replace(i, std::move(data));
  }
  for (std::size_t n = 0; n < book.sheetList.size(); ++n)
    for (std::size_t i : book.OwnWithId(book.sheets[book.sheetList[n].substream], kWindow2)) {
      if (book.records[i].data.size() < kWindow2Flags + 2) continue;
      Bytes data = Copy(book.records[i].data);
      std::uint16_t flags = ReadU16(data, kWindow2Flags) & ~(kWindow2Selected | kWindow2Active);
      if (static_cast<int>(n) == active) flags |= kWindow2Selected | kWindow2Active;
      PatchU16(data, kWindow2Flags, flags);
      splicer.Replace(i, std::move(data));
    }
}

// The workbook stream of `book` with the table's sheet added.
Bytes AddSheet(const WorkbookRecords& book, const AppendRequest& request) {
  const Workbook& table = *request.table;
  if (table.Sheets().size() != 1) messages::ThrowTableNotOneSheet();
  CheckCarriedOver(book, request.fileName);
  // A record cut short would be carried into a workbook that no reader opens.
  if (RecordNotAsLaidOut(book)) messages::ThrowInvalidFile(request.fileName);
  const std::u16string name = AddedSheetName(book, request);
  const int sheets = static_cast<int>(book.sheetList.size()) + 1;
  const int active =
      request.selectSheet >= 1 && request.selectSheet <= sheets ? request.selectSheet - 1 : 0;

  RecordSplicer splicer(book);
  const SharedStrings strings(table);
  CellIndexes indexes;
  indexes.xfOfOwnXf = MergeCellFormats(book, table, splicer, request.fileName);
  // The new sheet's entry after the last one; its position is known once the sheet is laid
  // out.
  const PlannedSheetEntry entry = PlanSheetEntry(splicer, book.sheetList.back().boundSheet, name);
  indexes.firstString = MergeSharedStrings(book, strings, entry, splicer, request.fileName);
  PlanTabIds(book, splicer, request.fileName);
  PlanSelfReference(book, splicer);
  PlanWindows(book, active, splicer);
  std::size_t lastSubstream = book.globals.last;
  for (const Substream& s : book.sheets) lastSubstream = std::max(lastSubstream, s.last);
  std::size_t sheetStart = 0;
  splicer.InsertAfter(lastSubstream, [&](BiffStream& out) {
    sheetStart = out.Position();
    WriteWorksheet(out, table.Sheets().front(), active == sheets - 1, strings, indexes);
  });
  Bytes stream = splicer.Splice();
  if (stream.size() > std::numeric_limits<std::uint32_t>::max())
    messages::ThrowWorkbookRefused(request.fileName, WorkbookRefusal::kStreamWouldOverflow);
  PatchU32(stream, entry.PlyPositionField(), static_cast<std::uint32_t>(sheetStart));
  return stream;
}

// The document of `existingFile` with the table's sheet added to its Workbook stream. The
// stream is read where it lies in the file; `owner`, when given, holds the file's bytes and
// lets them go once the new stream is made, so that at most two copies of the stream are
// held at once: the old one while the new one is spliced, then the new one while the file
// is laid out and written.
cfb::CompoundDocument DocumentWithSheetAdded(std::span<const std::uint8_t> existingFile,
                                        const AppendRequest& request, Bytes* owner) {
  if (request.table == nullptr) messages::ThrowNoTable();
  if (!cfb::HasCompoundSignature(existingFile)) messages::ThrowInvalidFile("");
  cfb::DocumentWithStreamInFile read;
  try {
    read = cfb::ReadCompoundDocumentLeavingStream(existingFile, kWorkbookStreamName);
  } catch (const Exception&) {
    // A damaged compound document is reported like any file that is not a workbook.
    messages::ThrowInvalidFile(request.fileName);
  }
  cfb::CompoundEntry* workbook = read.document.FindRootStream(kWorkbookStreamName);
  if (workbook == nullptr) messages::ThrowInvalidFile(request.fileName);
  // A stream scattered over the file was copied out of it; the file's bytes are of no
  // further use.
  if (owner != nullptr && read.stream.data() == workbook->data.data()) Bytes().swap(*owner);
  Bytes stream = AddSheet(ReadWorkbookRecords(read.stream, request.fileName), request);
  if (owner != nullptr) Bytes().swap(*owner);
  workbook->data = std::move(stream);
  return std::move(read.document);
}

}  // namespace

Bytes AppendTableToWorkbook(std::span<const std::uint8_t> existingFile,
                            const AppendRequest& request) {
  return cfb::CompoundFileImage(DocumentWithSheetAdded(existingFile, request, nullptr)).Joined();
}

Bytes AppendTableToWorkbook(Bytes&& existingFile, const AppendRequest& request) {
  return AppendTableToWorkbookImage(std::move(existingFile), request).Joined();
}

cfb::CompoundFileImage AppendTableToWorkbookImage(Bytes&& existingFile, const AppendRequest& request) {
  return cfb::CompoundFileImage(DocumentWithSheetAdded(existingFile, request, &existingFile));
}

}  // namespace arvelle::xls::append
