/*
 * Appends the sheet's texts to the workbook's shared string table. An existing SST gets larger
 * counts and the new strings after it. A workbook without one gets a whole new table, placed
 * before the first record that must follow shared strings.
 */
#include "string_merge.h"

#include <algorithm>
#include <limits>

#include "biff_records.h"
#include "messages.h"

namespace arvelle::xls::append {

using bytes::Bytes;
using bytes::PatchU32;
using bytes::ReadU32;
using messages::WorkbookRefusal;
using read::WorkbookRecords;
using workbook::SharedStrings;
using workbook::WriteMoreSharedStrings;
using workbook::WriteSharedStrings;

using namespace biff;

std::uint32_t MergeSharedStrings(const WorkbookRecords& book, const SharedStrings& strings,
                                 const PlannedSheetEntry& /*entry: the order's proof*/,
                                 RecordSplicer& splicer, const std::string& fileName) {
  if (strings.unique.empty()) return 0;
  const auto addedUnique = static_cast<std::uint32_t>(strings.unique.size());
  const std::uint32_t addedTotal = strings.references;
  const std::vector<std::size_t> own = book.WithId(book.globals, kSst);
  if (own.empty()) {
    // The last globals record is the fallback when none of kRecordsAfterSharedStrings appears.
    std::size_t before = book.globals.last;
    for (std::size_t i = book.globals.first + 1; i <= book.globals.last; ++i)
      if (std::ranges::find(kRecordsAfterSharedStrings, book.records[i].id) !=
          std::end(kRecordsAfterSharedStrings)) {
        before = i;
        break;
      }
    // Inserting after the record before `before` places the table right ahead of it, and after any
    // entry planned earlier at that spot.
    splicer.InsertAfter(before - 1,
                        [&strings](BiffStream& out) { WriteSharedStrings(out, strings); });
    return 0;
  }
  const std::size_t sst = own.front();
  Bytes counts(book.records[sst].data.begin(), book.records[sst].data.end());
  if (counts.size() < kSstHeaderSize)
    messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kSharedStringTableTooShort);
  const std::uint32_t total = ReadU32(counts, kSstTotal), unique = ReadU32(counts, kSstUnique);
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Refuses counts that would wrap, e.g. unique 0xFFFFFFF0 plus 0x20 added strings.
  if (kMax - unique < addedUnique || kMax - total < addedTotal)
    messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kTooManySharedStrings);
  PatchU32(counts, kSstTotal, total + addedTotal);
  PatchU32(counts, kSstUnique, unique + addedUnique);
  splicer.Replace(sst, std::move(counts));
  splicer.InsertAfter(sst, [&strings](BiffStream& out) { WriteMoreSharedStrings(out, strings); });
  // The new strings start after the existing ones, so with 120 unique strings the table's first
  // text is index 120.
  return unique;
}

}  // namespace arvelle::xls::append
