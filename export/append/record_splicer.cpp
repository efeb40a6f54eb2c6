#include "record_splicer.h"

#include <algorithm>

#include "biff_records.h"

namespace arvelle::xls::append {

using bytes::Bytes;
using bytes::PatchU32;
using bytes::ReadU32;
using read::BiffRecord;
using read::SheetEntry;
using read::Substream;

using namespace biff;

void RecordSplicer::Replace(std::size_t record, Bytes data) { replaced_[record] = std::move(data); }

void RecordSplicer::InsertAfter(std::size_t record, Writer write) {
  inserted_[book_.EndOfGroup(record) - 1].push_back(std::move(write));
}

Bytes RecordSplicer::Splice() {
  Bytes start;
  start.reserve(book_.stream.size() + book_.stream.size() / 8 + 64 * 1024);
  BiffStream out(std::move(start));
  // Where the old stream's bytes land moves only at the changes; each change leaves a mark.
  moves_.assign({{0, 0}});
  const auto mark = [&](std::size_t oldPosition) {
    moves_.push_back({oldPosition, out.Position()});
  };
  // Runs of records that stay as they are go over in one copy each.
  std::size_t runFrom = 0;  // where in the old stream the records not copied yet start
  const auto copyRunUpTo = [&](std::size_t upTo) {
    out.Data().insert(out.Data().end(), book_.stream.begin() + static_cast<long>(runFrom),
                      book_.stream.begin() + static_cast<long>(upTo));
    runFrom = upTo;
  };
  // The changes in record order; the records between them go over in the runs.
  auto replaced = replaced_.begin();
  auto inserted = inserted_.begin();
  while (replaced != replaced_.end() || inserted != inserted_.end()) {
    const std::size_t i = replaced == replaced_.end() ? inserted->first
                          : inserted == inserted_.end()
                              ? replaced->first
                              : std::min(replaced->first, inserted->first);
    const BiffRecord record = book_.records[i];
    const std::size_t end = record.position + kRecordHeaderSize + record.data.size();
    if (replaced != replaced_.end() && replaced->first == i) {
      copyRunUpTo(record.position);
      mark(record.position);
      out.WriteUncut(record.id, replaced->second);
      runFrom = end;
      mark(end);
      ++replaced;
    }
    if (inserted == inserted_.end() || inserted->first != i) continue;
    copyRunUpTo(end);
    for (const Writer& write : inserted->second) write(out);
    mark(end);
    ++inserted;
  }
  copyRunUpTo(book_.stream.size());
  Bytes bytes = out.Take();
  for (const SheetEntry& entry : book_.sheetList)
    MoveField(bytes, entry.boundSheet, kBoundSheetPlyPos);
  for (const Substream& sheet : book_.sheets)
    for (std::size_t i : book_.OwnWithId(sheet, kIndex))
      for (std::size_t at = kIndexDefColWidthPos; at + 4 <= book_.records[i].data.size(); at += 4)
        MoveField(bytes, i, at);
  for (std::size_t i : book_.WithId(book_.globals, kExtSst))
    for (std::size_t at = kExtSstFirstBucket; at + 4 <= book_.records[i].data.size();
         at += kExtSstBucketSize)
      MoveField(bytes, i, at);
  return bytes;
}

// The last mark at or before `oldPosition` (marks at one place: the last one, after what was
// inserted there) tells where it went.
std::size_t RecordSplicer::NewPosition(std::size_t oldPosition) const {
  const auto next = std::upper_bound(moves_.begin(), moves_.end(), oldPosition,
                                     [](std::size_t p, const Move& m) { return p < m.from; });
  const Move& move = *std::prev(next);
  return move.to + (oldPosition - move.from);
}

// A position past the old stream points at nothing and stays as it was.
std::uint32_t RecordSplicer::Moved(std::uint32_t oldPosition) const {
  if (oldPosition >= book_.stream.size()) return oldPosition;
  return static_cast<std::uint32_t>(NewPosition(oldPosition));
}

void RecordSplicer::MoveField(Bytes& out, std::size_t record, std::size_t offset) const {
  const std::size_t at = NewPosition(book_.records[record].position) + kRecordHeaderSize + offset;
  PatchU32(out, at, Moved(ReadU32(out, at)));
}

}  // namespace arvelle::xls::append
