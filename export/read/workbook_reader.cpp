#include "workbook_reader.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "biff_records.h"
#include "core/errors.h"
#include "little_endian.h"
#include "messages.h"

namespace arvelle::xls::read {

using bytes::ReadU16;
using bytes::ReadU32;
using messages::WorkbookRefusal;

namespace {

using namespace biff;

// Charts nest in worksheets and nothing nests deeper in practice; the bound keeps a
// crafted stream of BOF records from building an unbounded stack of open substreams.
constexpr int kMaxNesting = 8;

class Failure {
 public:
  explicit Failure(const std::string& fileName) : fileName_(fileName) {}
  [[noreturn]] void operator()(WorkbookRefusal why) const {
    messages::ThrowWorkbookRefused(fileName_, why);
  }

 private:
  std::string fileName_;
};

// The records of `stream`. Excel 97-2003 and xlwt fill the stream after the last
// substream's EOF with zero bytes, up to 4096 bytes or more and in no multiple of a record
// header; such padding is left out, with the stream view ending at that EOF. Other bytes that
// do not make up a whole record are damage.
bool IsLandmark(std::uint16_t id) {
  return id == kBof || id == kEof || id == kIndex || id == kWindow2;
}

// `landmarks` gets the indexes of the records that IsLandmark.
StreamRecords SplitRecords(std::span<const std::uint8_t>& stream,
                           std::vector<std::size_t>& landmarks, const Failure& fail) {
  if (stream.size() > std::numeric_limits<std::uint32_t>::max())
    fail(WorkbookRefusal::kStreamTooLarge);
  std::vector<std::uint32_t> positions;
  // The smallest cell records take 14 bytes; room for that many spares the copying of a
  // growing table of millions of records.
  positions.reserve(stream.size() / 14 + 16);
  std::size_t at = 0;
  std::size_t lastKept = stream.size();  // the last record that is no zero padding
  std::size_t kept = 0;
  while (stream.size() - at >= kRecordHeaderSize) {
    const std::uint16_t id = ReadU16(stream, at);
    const std::size_t size = ReadU16(stream, at + 2);
    if (stream.size() - at - kRecordHeaderSize < size) break;
    if (IsLandmark(id)) landmarks.push_back(positions.size());
    positions.push_back(static_cast<std::uint32_t>(at));
    // Zero bytes read as empty records of id 0; the padding starts after the last other one.
    if (id != 0 || size != 0) {
      lastKept = at;
      kept = positions.size();
    }
    at += kRecordHeaderSize + size;
  }
  const bool zeroTail = std::all_of(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.end(),
                                    [](std::uint8_t b) { return b == 0; });
  if (kept > 0 && ReadU16(stream, lastKept) == kEof && zeroTail) {
    positions.resize(kept);
    stream = stream.first(lastKept + kRecordHeaderSize + ReadU16(stream, lastKept + 2));
  } else if (at != stream.size()) {
    fail(WorkbookRefusal::kRecordCutShort);
  }
  return StreamRecords(stream, std::move(positions));
}

// The top-level substreams, from the BOF and EOF records among the `landmarks`: each BOF
// opens one, each EOF closes the innermost. Records between top-level substreams (padding
// some writers leave) belong to none.
std::vector<Substream> TopLevelSubstreams(const StreamRecords& records,
                                          const std::vector<std::size_t>& landmarks,
                                          const Failure& fail) {
  std::vector<Substream> found;
  int depth = 0;
  for (std::size_t i : landmarks) {
    const std::uint16_t id = records.Id(i);
    if (id == kBof) {
      const BiffRecord record = records[i];
      if (record.data.size() < 4) fail(WorkbookRefusal::kBofTooShort);
      if (depth == 0) found.push_back({i, i, ReadU16(record.data, kBofType)});
      if (++depth > kMaxNesting) fail(WorkbookRefusal::kSubstreamsNestTooDeep);
    } else if (id == kEof && depth > 0) {
      if (--depth == 0) found.back().last = i;
    }
  }
  if (depth != 0) fail(WorkbookRefusal::kNoEof);
  return found;
}

std::u16string SheetName(std::span<const std::uint8_t> boundSheet, const Failure& fail) {
  if (boundSheet.size() < kBoundSheetName + 2) fail(WorkbookRefusal::kSheetEntryTooShort);
  const std::size_t count = boundSheet[kBoundSheetName];
  const bool wide = (boundSheet[kBoundSheetName + 1] & kStringWide) != 0;
  const std::size_t start = kBoundSheetName + 2;
  if (boundSheet.size() - start < count * (wide ? 2 : 1))
    fail(WorkbookRefusal::kSheetNamePastRecord);
  std::u16string name;
  for (std::size_t i = 0; i < count; ++i)
    name.push_back(wide ? static_cast<char16_t>(ReadU16(boundSheet, start + 2 * i))
                        : static_cast<char16_t>(boundSheet[start + i]));
  return name;
}

}  // namespace

BiffRecord StreamRecords::operator[](std::size_t record) const {
  const std::size_t at = positions_[record];
  return {ReadU16(stream_, at), at,
          stream_.subspan(at + kRecordHeaderSize, ReadU16(stream_, at + 2))};
}

std::uint16_t StreamRecords::Id(std::size_t record) const {
  return ReadU16(stream_, positions_[record]);
}

std::size_t WorkbookRecords::EndOfGroup(std::size_t record) const {
  std::size_t end = record + 1;
  while (end < records.size() && records.Id(end) == kContinue) ++end;
  return end;
}

std::vector<std::size_t> WorkbookRecords::WithId(const Substream& part, std::uint16_t id) const {
  std::vector<std::size_t> found;
  if (IsLandmark(id)) {
    for (auto at = std::lower_bound(landmarks.begin(), landmarks.end(), part.first);
         at != landmarks.end() && *at <= part.last; ++at)
      if (records.Id(*at) == id) found.push_back(*at);
    return found;
  }
  for (std::size_t i = part.first; i <= part.last; ++i)
    if (records.Id(i) == id) found.push_back(i);
  return found;
}

std::vector<std::size_t> WorkbookRecords::OwnWithId(const Substream& part, std::uint16_t id) const {
  std::vector<std::size_t> found;
  int depth = 0;
  const auto visit = [&](std::size_t i) {
    const std::uint16_t rid = records.Id(i);
    if (rid == kBof)
      ++depth;
    else if (rid == kEof)
      --depth;
    else if (depth == 0 && rid == id)
      found.push_back(i);
  };
  // The BOF and EOF records that bound nested substreams are landmarks themselves.
  if (IsLandmark(id)) {
    for (auto at = std::upper_bound(landmarks.begin(), landmarks.end(), part.first);
         at != landmarks.end() && *at < part.last; ++at)
      visit(*at);
    return found;
  }
  for (std::size_t i = part.first + 1; i < part.last; ++i) visit(i);
  return found;
}

WorkbookRecords ReadWorkbookRecords(std::span<const std::uint8_t> stream,
                                    const std::string& fileName) {
  const Failure fail(fileName);
  WorkbookRecords book;
  book.records = SplitRecords(stream, book.landmarks, fail);
  book.stream = stream;
  if (book.records.empty() || book.records.front().id != kBof) fail(WorkbookRefusal::kNoBofFirst);
  std::vector<Substream> substreams = TopLevelSubstreams(book.records, book.landmarks, fail);
  const BiffRecord bof = book.records.front();
  if (ReadU16(bof.data, kBofVersion) != kBiff8Version || ReadU16(bof.data, kBofType) != kBofGlobals)
    fail(WorkbookRefusal::kNotBiff8);
  book.globals = substreams.front();
  book.sheets.assign(substreams.begin() + 1, substreams.end());

  // Encryption comes first: in an encrypted workbook every record body after FILEPASS,
  // sheet names included, is ciphertext.
  for (std::size_t i = book.globals.first; i <= book.globals.last; ++i)
    if (book.records.Id(i) == kFilePass) fail(WorkbookRefusal::kEncrypted);

  std::map<std::size_t, std::size_t> sheetAt;  // BOF position -> index into sheets
  for (std::size_t s = 0; s < book.sheets.size(); ++s)
    sheetAt.emplace(book.records[book.sheets[s].first].position, s);
  std::set<std::size_t> matched;
  for (std::size_t i = book.globals.first; i <= book.globals.last; ++i) {
    if (book.records.Id(i) != kBoundSheet) continue;
    const BiffRecord entry = book.records[i];
    if (entry.data.size() < 4) fail(WorkbookRefusal::kSheetEntryTooShort);
    const std::uint32_t bofPosition = ReadU32(entry.data, kBoundSheetPlyPos);
    const auto sheet = sheetAt.find(bofPosition);
    if (sheet == sheetAt.end() || !matched.insert(sheet->second).second)
      fail(WorkbookRefusal::kSheetListMismatch);
    book.sheetList.push_back({i, sheet->second, SheetName(entry.data, fail)});
  }
  if (book.sheetList.size() != book.sheets.size()) fail(WorkbookRefusal::kSheetListMismatch);
  return book;
}

}  // namespace arvelle::xls::read
