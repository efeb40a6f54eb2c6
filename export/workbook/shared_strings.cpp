/*
 * Builds the shared string table from every text cell in sheet, row and column order, then writes
 * it as SST and CONTINUE records followed by an EXTSST index of bucket starts. `unique` points at
 * the keys of `index`; references to unordered_map elements survive rehashing, so the pointers
 * stay valid as the map grows.
 */
#include "shared_strings.h"

#include <algorithm>

#include "biff_records.h"
#include "xl_string.h"

namespace arvelle::xls::workbook {

using bytes::Bytes;
using bytes::ByteWriter;

using namespace biff;

SharedStrings::SharedStrings(const Workbook& workbook) {
  for (const Worksheet& sheet : workbook.Sheets())
    for (const auto& [r, row] : sheet.rows)
      for (const auto& [c, cell] : row.cells)
        if (const auto* text = std::get_if<std::u16string>(&cell.value)) {
          // Every text cell is counted, repeats included, while `index` gains an entry, numbered
          // by the current unique count, only for a new text.
          ++references;
          const auto [it, added] =
              index.try_emplace(*text, static_cast<std::uint32_t>(unique.size()));
          if (added) unique.push_back(&it->first);
        }
}

namespace {

// Appends the strings to `record`, each header with its first character, and returns where
// every `perBucket`-th string starts.
std::vector<ContinuedRecord::Place> AppendStrings(ContinuedRecord& record,
                                                  const SharedStrings& strings,
                                                  std::size_t perBucket) {
  std::vector<ContinuedRecord::Place> bucketStarts;
  for (std::size_t i = 0; i < strings.unique.size(); ++i) {
    const std::u16string& text = *strings.unique[i];
    const bool wide = !FitsCompressed(text);
    Bytes header;
    ByteWriter out(header);
    out.U16(static_cast<std::uint16_t>(text.size()));
    out.U8(wide ? kStringWide : 0);
    // The header and the first character are kept together, so a record break never falls between
    // them; an empty text needs no character.
    const auto place = record.AppendWhole(header, text.empty() ? 0 : (wide ? 2 : 1));
    // Bucket starts are strings 0, perBucket, 2 × perBucket and so on.
    if (i % perBucket == 0) bucketStarts.push_back(place);
    record.AppendCharacters(text, wide);
  }
  record.Finish();
  return bucketStarts;
}

}  // namespace

void WriteMoreSharedStrings(BiffStream& stream, const SharedStrings& strings) {
  ContinuedRecord more(stream, kContinue);
  // A bucket size above the string count records only the first string's place, and that result is
  // discarded.
  AppendStrings(more, strings, strings.unique.size() + 1);
}

void WriteSharedStrings(BiffStream& stream, const SharedStrings& strings) {
  const std::size_t count = strings.unique.size();
  // A bucket holds at least 8 strings, more for large tables: 100 strings give 8 per bucket, and
  // 2000 give 16, which makes 125 buckets.
  const std::size_t perBucket = std::max<std::size_t>(count / 128 + 1, 8);
  std::vector<ContinuedRecord::Place> bucketStarts;
  {
    // The SST writer lives only inside this block, so its records are complete before EXTSST
    // follows.
    ContinuedRecord sst(stream, kSst);
    Bytes counts;
    // The SST data starts with the total number of references, then the number of unique strings.
    ByteWriter(counts).U32(strings.references);
    ByteWriter(counts).U32(static_cast<std::uint32_t>(count));
    sst.AppendWhole(counts);
    bucketStarts = AppendStrings(sst, strings, perBucket);
  }
  Bytes data;
  ByteWriter out(data);
  out.U16(static_cast<std::uint16_t>(perBucket));
  // Each EXTSST entry holds the bucket start's stream position, its offset within its record, and
  // a reserved zero.
  for (const auto& place : bucketStarts) {
    out.U32(static_cast<std::uint32_t>(place.streamPosition));
    out.U16(static_cast<std::uint16_t>(place.offsetInRecord));
    out.U16(0);
  }
  stream.Write(kExtSst, data);
}

}  // namespace arvelle::xls::workbook
