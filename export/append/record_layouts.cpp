#include "record_layouts.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "biff_records.h"
#include "little_endian.h"

namespace arvelle::xls::append {

using read::SheetEntry;
using read::Substream;
using read::WorkbookRecords;

namespace {

using namespace biff;

// The data of a record and of the CONTINUE records that carry it on, read as one: plain
// fields run over from one record into the next, a string's characters start each
// continuation with an option byte of their own. Every read says whether the data held it.
class ContinuedData {
 public:
  ContinuedData(const WorkbookRecords& book, std::size_t record) {
    for (std::size_t i = record; i < book.EndOfGroup(record); ++i)
      pieces_.push_back(book.records[i].data);
  }

  bool Skip(std::size_t count) {
    while (count > 0) {
      if (!MoveToData()) return false;
      const std::size_t take = std::min(count, Left());
      at_ += take;
      count -= take;
    }
    return true;
  }

  bool U8(std::uint8_t& value) {
    if (!MoveToData()) return false;
    value = pieces_[piece_][at_++];
    return true;
  }

  bool U16(std::uint16_t& value) {
    std::uint8_t low = 0, high = 0;
    if (!U8(low) || !U8(high)) return false;
    value = static_cast<std::uint16_t>(low | high << 8);
    return true;
  }

  bool U32(std::uint32_t& value) {
    std::uint16_t low = 0, high = 0;
    if (!U16(low) || !U16(high)) return false;
    value = std::uint32_t{low} | std::uint32_t{high} << 16;
    return true;
  }

  // `count` characters, one byte each or two (`wide`). Where a record ends inside them, the
  // next one starts with an option byte that says how the rest is stored. A character split
  // by a record's end is damage.
  bool SkipCharacters(std::size_t count, bool wide) {
    while (count > 0) {
      if (Left() == 0) {
        if (piece_ + 1 == pieces_.size()) return false;
        ++piece_;
        at_ = 0;
        std::uint8_t option = 0;
        if (!U8(option)) return false;
        wide = (option & kStringWide) != 0;
      }
      const std::size_t unit = wide ? 2 : 1;
      const std::size_t take = std::min(count, Left() / unit);
      if (take == 0) return false;
      at_ += take * unit;
      count -= take;
    }
    return true;
  }

  // True when every byte of the record and its continuations has been read.
  bool AtEnd() {
    MoveToData();
    return Left() == 0;
  }

 private:
  std::size_t Left() const { return pieces_[piece_].size() - at_; }

  // Moves past the records read to their end; false when no data is left at all.
  bool MoveToData() {
    while (Left() == 0 && piece_ + 1 < pieces_.size()) {
      ++piece_;
      at_ = 0;
    }
    return Left() > 0;
  }

  std::vector<std::span<const std::uint8_t>> pieces_;
  std::size_t piece_ = 0;
  std::size_t at_ = 0;
};

// A string in XLUnicodeString form: count (2), option byte, characters.
bool SkipLongString(ContinuedData& data) {
  std::uint16_t count = 0;
  std::uint8_t option = 0;
  return data.U16(count) && data.U8(option) &&
         data.SkipCharacters(count, (option & kStringWide) != 0);
}

std::optional<std::string> SharedStringsNotAsLaidOut(const WorkbookRecords& book, std::size_t sst) {
  ContinuedData data(book, sst);
  std::uint32_t total = 0, unique = 0;
  if (!data.U32(total) || !data.U32(unique)) return "the shared string table is too short";
  for (std::uint32_t i = 0; i < unique; ++i) {
    std::uint16_t count = 0;
    std::uint8_t option = 0;
    if (!data.U16(count) || !data.U8(option))
      return "the shared string table holds fewer strings than it counts";
    std::uint16_t runs = 0;
    std::uint32_t phonetic = 0;
    if ((option & kStringRich) != 0 && !data.U16(runs))
      return "a shared string runs past the table";
    if ((option & kStringPhonetic) != 0 && !data.U32(phonetic))
      return "a shared string runs past the table";
    if (!data.SkipCharacters(count, (option & kStringWide) != 0) ||
        !data.Skip(std::size_t{runs} * kRichRunSize) || !data.Skip(phonetic))
      return "a shared string runs past the table";
  }
  if (!data.AtEnd()) return "the shared string table holds more than the strings it counts";
  return std::nullopt;
}

std::optional<std::string> SupBookNotAsLaidOut(const WorkbookRecords& book, std::size_t record) {
  ContinuedData data(book, record);
  std::uint16_t sheets = 0, kind = 0;
  if (!data.U16(sheets) || !data.U16(kind)) return "a SUPBOOK record is cut short";
  if (kind == kSupBookSelf || kind == kSupBookAddIn) return std::nullopt;
  // Another workbook: its path of `kind` characters after an option byte, then the names of
  // its sheets.
  std::uint8_t option = 0;
  if (!data.U8(option) || !data.SkipCharacters(kind, (option & kStringWide) != 0))
    return "a SUPBOOK record ends inside the path it names";
  for (std::uint16_t i = 0; i < sheets; ++i)
    if (!SkipLongString(data)) return "a SUPBOOK record ends inside the sheet names it counts";
  return std::nullopt;
}

std::optional<std::string> ExternSheetNotAsLaidOut(const WorkbookRecords& book,
                                                   std::size_t record) {
  ContinuedData data(book, record);
  std::uint16_t references = 0;
  if (!data.U16(references) || !data.Skip(references * kExternSheetReferenceSize))
    return "an EXTERNSHEET record holds fewer references than it counts";
  return std::nullopt;
}

bool IsValidUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> RecordNotAsLaidOut(const WorkbookRecords& book) {
  const Substream& globals = book.globals;
  for (std::size_t i : book.WithId(globals, kXf))
    if (book.records[i].data.size() < kXfSize) return "an XF record is shorter than its fields";
  for (std::size_t i : book.WithId(globals, kFont)) {
    const auto data = book.records[i].data;
    if (data.size() < kFontName + 2) return "a FONT record ends before its name";
    const std::size_t unit = (data[kFontName + 1] & kStringWide) != 0 ? 2 : 1;
    if (data.size() - (kFontName + 2) < data[kFontName] * unit)
      return "a FONT record's name runs past the record";
  }
  for (std::size_t i : book.WithId(globals, kSst))
    if (auto why = SharedStringsNotAsLaidOut(book, i)) return why;
  for (std::size_t i : book.WithId(globals, kSupBook))
    if (auto why = SupBookNotAsLaidOut(book, i)) return why;
  for (std::size_t i : book.WithId(globals, kExternSheet))
    if (auto why = ExternSheetNotAsLaidOut(book, i)) return why;
  for (const SheetEntry& sheet : book.sheetList)
    if (!IsValidUtf16(sheet.name)) return "a sheet's name is no valid UTF-16";
  return std::nullopt;
}

}  // namespace arvelle::xls::append
