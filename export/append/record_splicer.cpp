#include "export/append/record_splicer.h"

#include <algorithm>

#include "export/biff_records.h"

namespace arvelle::xls {

using namespace biff;

void RecordSplicer::Replace(std::size_t record, Bytes data) { replaced_[record] = std::move(data); }

void RecordSplicer::InsertAfter(std::size_t record, Writer write) {
  inserted_[book_.EndOfGroup(record) - 1].push_back(std::move(write));
}

Bytes RecordSplicer::Splice() {
  Bytes start;
  start.reserve(book_.stream.size() + book_.stream.size() / 8 + 64 * 1024);
  BiffStream out(std::move(start));
  newPosition_.assign(book_.records.size(), 0);
  // Runs of records that stay as they are go over in one copy each.
  std::size_t runFrom = 0;  // where in the old stream the records not copied yet start
  const auto copyRunUpTo = [&](std::size_t upTo) {
    out.Data().insert(out.Data().end(), book_.stream.begin() + static_cast<long>(runFrom),
                      book_.stream.begin() + static_cast<long>(upTo));
    runFrom = upTo;
  };
  // The changes in record order, met as the records go by.
  auto replaced = replaced_.begin();
  auto inserted = inserted_.begin();
  for (std::size_t i = 0; i < book_.records.size(); ++i) {
    const BiffRecord& record = book_.records[i];
    const std::size_t end = record.position + kRecordHeaderSize + record.data.size();
    if (replaced != replaced_.end() && replaced->first == i) {
      copyRunUpTo(record.position);
      newPosition_[i] = out.Position();
      out.WriteUncut(record.id, replaced->second);
      runFrom = end;
      ++replaced;
    } else {
      newPosition_[i] = out.Position() + (record.position - runFrom);
    }
    if (inserted == inserted_.end() || inserted->first != i) continue;
    copyRunUpTo(end);
    for (const Writer& write : inserted->second) write(out);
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

// A position past the old stream points at nothing and stays as it was.
std::uint32_t RecordSplicer::Moved(std::uint32_t oldPosition) const {
  if (oldPosition >= book_.stream.size()) return oldPosition;
  const auto next =
      std::upper_bound(book_.records.begin(), book_.records.end(), std::size_t{oldPosition},
                       [](std::size_t p, const BiffRecord& r) { return p < r.position; });
  const auto k = static_cast<std::size_t>(next - book_.records.begin()) - 1;
  return static_cast<std::uint32_t>(newPosition_[k] + (oldPosition - book_.records[k].position));
}

void RecordSplicer::MoveField(Bytes& out, std::size_t record, std::size_t offset) const {
  const std::size_t at = newPosition_[record] + kRecordHeaderSize + offset;
  PatchU32(out, at, Moved(ReadU32(out, at)));
}

}  // namespace arvelle::xls
