#pragma once
// The added sheet's entry (BOUNDSHEET) in the workbook's globals.
#include <cstddef>
#include <memory>
#include <string_view>

#include "record_splicer.h"

namespace arvelle::xls::append {

// The entry of the added sheet, planned in a RecordSplicer. Insertions after one record
// keep the order they were planned in, and the sheet's entry must come before a shared
// string table that a workbook without one gets after the same record: so the entry is
// planned first, and MergeSharedStrings takes this proof of it.
class PlannedSheetEntry {
 public:
  // The stream position of the entry's field that points at the sheet's BOF, known once
  // the splicer has spliced the stream.
  std::size_t PlyPositionField() const { return *field_; }

 private:
  friend PlannedSheetEntry PlanSheetEntry(RecordSplicer& splicer, std::size_t after,
                                          std::u16string_view name);
  explicit PlannedSheetEntry(std::shared_ptr<std::size_t> field) : field_(std::move(field)) {}

  std::shared_ptr<std::size_t> field_;
};

// Plans a visible worksheet's entry named `name` after the record `after` (the last sheet's
// entry); its position field is 0 until the caller patches it.
PlannedSheetEntry PlanSheetEntry(RecordSplicer& splicer, std::size_t after,
                                 std::u16string_view name);

}  // namespace arvelle::xls::append
