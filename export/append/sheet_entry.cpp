/*
 * Plans the added sheet's BOUNDSHEET in the splicer and returns the handle through which its
 * position field is read once written.
 */
#include "sheet_entry.h"

#include <utility>

#include "biff_records.h"
#include "little_endian.h"
#include "xl_string.h"

namespace arvelle::xls::append {

using biff::BiffStream;
using biff::WriteShortString;
using bytes::Bytes;
using bytes::ByteWriter;

PlannedSheetEntry PlanSheetEntry(RecordSplicer& splicer, std::size_t after,
                                 std::u16string_view name) {
  // Shared by the deferred writer and the returned handle; it holds 0 until the splicer runs the
  // writer.
  auto field = std::make_shared<std::size_t>(0);
  splicer.InsertAfter(after, [field, entryName = std::u16string(name)](BiffStream& out) {
    Bytes data;
    ByteWriter w(data);
    w.U32(0);
    w.U8(0);  // visible
    w.U8(0);  // worksheet
    WriteShortString(w, entryName);
    *field = out.Write(biff::kBoundSheet, data) + biff::kRecordHeaderSize + biff::kBoundSheetPlyPos;
  });
  return PlannedSheetEntry(std::move(field));
}

}  // namespace arvelle::xls::append
