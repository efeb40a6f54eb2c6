#include "workbook_reader.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "biff_records.h"
#include "core/errors.h"
#include "little_endian.h"
#include "messages.h"

namespace arvelle::xls {
namespace {

using namespace biff;

// Charts nest in worksheets and nothing nests deeper in practice; the bound keeps a
// crafted stream of BOF records from building an unbounded stack of open substreams.
constexpr int kMaxNesting = 8;

class Failure {
 public:
  explicit Failure(const std::string& fileName) : fileName_(fileName) {}
  [[noreturn]] void operator()(const std::string& why) const {
    ThrowWorkbookRefused(fileName_, why);
  }

 private:
  std::string fileName_;
};

// The records of `stream`. Excel 97-2003 and xlwt fill the stream after the last
// substream's EOF with zero bytes, up to 4096 bytes or more and in no multiple of a record
// header; such padding is left out, with the stream view ending at that EOF. Other bytes that
// do not make up a whole record are damage.
// `boundaries` gets the indexes of the BOF and EOF records.
StreamRecords SplitRecords(std::span<const std::uint8_t>& stream,
                           std::vector<std::size_t>& boundaries, const Failure& fail) {
  if (stream.size() > std::numeric_limits<std::uint32_t>::max())
    fail("is larger than a workbook stream can be");
  std::vector<std::uint32_t> positions;
  std::vector<std::uint16_t> ids;
  // The smallest cell records take 14 bytes; room for that many spares the copying of a
  // growing table of millions of records.
  positions.reserve(stream.size() / 14 + 16);
  ids.reserve(positions.capacity());
  std::size_t at = 0;
  std::size_t lastKept = stream.size();  // the last record that is no zero padding
  std::size_t kept = 0;
  while (stream.size() - at >= kRecordHeaderSize) {
    const std::uint16_t id = ReadU16(stream, at);
    const std::size_t size = ReadU16(stream, at + 2);
    if (stream.size() - at - kRecordHeaderSize < size) break;
    if (id == kBof || id == kEof) boundaries.push_back(positions.size());
    positions.push_back(static_cast<std::uint32_t>(at));
    ids.push_back(id);
    // Zero bytes read as empty records of id 0; the padding starts after the last other one.
    if (id != 0 || size != 0) {
      lastKept = at;
      kept = positions.size();
    }
    at += kRecordHeaderSize + size;
  }
  const bool zeroTail = std::all_of(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.end(),
                                    [](std::uint8_t b) { return b == 0; });
  if (kept > 0 && ids[kept - 1] == kEof && zeroTail) {
    positions.resize(kept);
    ids.resize(kept);
    stream = stream.first(lastKept + kRecordHeaderSize + ReadU16(stream, lastKept + 2));
  } else if (at != stream.size()) {
    fail("is damaged: its record stream ends inside a record");
  }
  return StreamRecords(stream, std::move(positions), std::move(ids));
}

// The top-level substreams, from the BOF and EOF records at `boundaries`: each BOF opens
// one, each EOF closes the innermost. Records between top-level substreams (padding some
// writers leave) belong to none.
std::vector<Substream> TopLevelSubstreams(const StreamRecords& records,
                                          const std::vector<std::size_t>& boundaries,
                                          const Failure& fail) {
  std::vector<Substream> found;
  int depth = 0;
  for (std::size_t i : boundaries) {
    if (records.Id(i) == kBof) {
      const BiffRecord record = records[i];
      if (record.data.size() < 4) fail("is damaged: a BOF record is too short");
      if (depth == 0) found.push_back({i, i, ReadU16(record.data, kBofType), {}});
      if (depth == 1) found.back().nested.emplace_back(i, i);
      if (++depth > kMaxNesting) fail("is damaged: its substreams nest too deep");
    } else if (depth > 0) {
      if (--depth == 0) found.back().last = i;
      if (depth == 1) found.back().nested.back().second = i;
    }
  }
  if (depth != 0) fail("is damaged: a part of its record stream has no end record (EOF)");
  return found;
}

std::u16string SheetName(std::span<const std::uint8_t> boundSheet, const Failure& fail) {
  if (boundSheet.size() < kBoundSheetName + 2) fail("is damaged: a sheet entry is too short");
  const std::size_t count = boundSheet[kBoundSheetName];
  const bool wide = (boundSheet[kBoundSheetName + 1] & kStringWide) != 0;
  const std::size_t start = kBoundSheetName + 2;
  if (boundSheet.size() - start < count * (wide ? 2 : 1))
    fail("is damaged: a sheet name runs past its record");
  std::u16string name;
  for (std::size_t i = 0; i < count; ++i)
    name.push_back(wide ? static_cast<char16_t>(ReadU16(boundSheet, start + 2 * i))
                        : static_cast<char16_t>(boundSheet[start + i]));
  return name;
}

}  // namespace

BiffRecord StreamRecords::operator[](std::size_t record) const {
  const std::size_t at = positions_[record];
  return {ids_[record], at, stream_.subspan(at + kRecordHeaderSize, ReadU16(stream_, at + 2))};
}

std::size_t WorkbookRecords::EndOfGroup(std::size_t record) const {
  std::size_t end = record + 1;
  while (end < records.size() && records.Id(end) == kContinue) ++end;
  return end;
}

namespace {

// Adds the indexes of the records `id` among the records [from, to) to `found`.
void CollectWithId(const StreamRecords& records, std::size_t from, std::size_t to, std::uint16_t id,
                   std::vector<std::size_t>& found) {
  const std::span<const std::uint16_t> ids = records.Ids();
  for (auto at = ids.begin() + static_cast<std::ptrdiff_t>(from),
            end = ids.begin() + static_cast<std::ptrdiff_t>(to);
       (at = std::find(at, end, id)) != end; ++at)
    found.push_back(static_cast<std::size_t>(at - ids.begin()));
}

}  // namespace

std::vector<std::size_t> WorkbookRecords::WithId(const Substream& part, std::uint16_t id) const {
  std::vector<std::size_t> found;
  CollectWithId(records, part.first, part.last + 1, id, found);
  return found;
}

std::vector<std::size_t> WorkbookRecords::OwnWithId(const Substream& part, std::uint16_t id) const {
  std::vector<std::size_t> found;
  std::size_t from = part.first + 1;
  for (const auto& [bof, eof] : part.nested) {
    CollectWithId(records, from, bof, id, found);
    from = eof + 1;
  }
  CollectWithId(records, from, part.last, id, found);
  return found;
}

WorkbookRecords ReadWorkbookRecords(std::span<const std::uint8_t> stream,
                                    const std::string& fileName) {
  const Failure fail(fileName);
  WorkbookRecords book;
  std::vector<std::size_t> boundaries;
  book.records = SplitRecords(stream, boundaries, fail);
  book.stream = stream;
  if (book.records.empty() || book.records.front().id != kBof)
    fail("is damaged: its record stream does not start with a BOF record");
  std::vector<Substream> substreams = TopLevelSubstreams(book.records, boundaries, fail);
  const BiffRecord bof = book.records.front();
  if (ReadU16(bof.data, kBofVersion) != kBiff8Version || ReadU16(bof.data, kBofType) != kBofGlobals)
    fail("is not an Excel 97-2003 (BIFF8) workbook");
  book.globals = substreams.front();
  book.sheets.assign(substreams.begin() + 1, substreams.end());

  // Encryption comes first: in an encrypted workbook every record body after FILEPASS,
  // sheet names included, is ciphertext.
  for (std::size_t i = book.globals.first; i <= book.globals.last; ++i)
    if (book.records.Id(i) == kFilePass)
      fail("is encrypted or protected with a password; a sheet cannot be added to it");

  std::map<std::size_t, std::size_t> sheetAt;  // BOF position -> index into sheets
  for (std::size_t s = 0; s < book.sheets.size(); ++s)
    sheetAt.emplace(book.records[book.sheets[s].first].position, s);
  std::set<std::size_t> matched;
  for (std::size_t i = book.globals.first; i <= book.globals.last; ++i) {
    if (book.records.Id(i) != kBoundSheet) continue;
    const BiffRecord entry = book.records[i];
    if (entry.data.size() < 4) fail("is damaged: a sheet entry is too short");
    const std::uint32_t bofPosition = ReadU32(entry.data, kBoundSheetPlyPos);
    const auto sheet = sheetAt.find(bofPosition);
    if (sheet == sheetAt.end() || !matched.insert(sheet->second).second)
      fail("is damaged: its sheet list does not match its sheets");
    book.sheetList.push_back({i, sheet->second, SheetName(entry.data, fail)});
  }
  if (book.sheetList.size() != book.sheets.size())
    fail("is damaged: its sheet list does not match its sheets");
  return book;
}

}  // namespace arvelle::xls
