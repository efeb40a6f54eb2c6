#pragma once
// The texts of an added sheet in the workbook it joins: they follow the workbook's own
// strings in its shared string table, whose counts grow by them. A text the workbook holds
// already is added again; the table stays valid, and its own strings are never moved.
#include <cstdint>
#include <string>

#include "record_splicer.h"
#include "shared_strings.h"
#include "sheet_entry.h"
#include "workbook_reader.h"

namespace arvelle::xls::append {

// Plans the changes in `splicer` and returns the index of the table's first string in the
// workbook's table. A workbook without shared strings gets a table of its own (SST and
// EXTSST) before the records that follow shared strings, and after the added sheet's
// `entry`, planned before. Throws arvelle::Exception, naming
// `fileName`, for a damaged or full shared string table.
std::uint32_t MergeSharedStrings(const read::WorkbookRecords& book,
                                 const workbook::SharedStrings& strings,
                                 const PlannedSheetEntry& entry, RecordSplicer& splicer,
                                 const std::string& fileName);

}  // namespace arvelle::xls::append
