#pragma once
// The cell formats of an added sheet in the workbook it joins: for each format of the
// table's workbook, a FONT and an XF identical to the ones the new-file writer makes, found
// among the workbook's own or added after the last of their kind, so that every index the
// workbook already uses stays valid.
#include <string>

#include "record_splicer.h"
#include "workbook.h"
#include "workbook_reader.h"
#include "worksheet_substream.h"

namespace arvelle::xls::append {

// Plans the new FONT and XF records in `splicer` and returns the workbook's XF index for
// each of the table's. Throws arvelle::Exception, naming `fileName`, when the workbook's
// font or cell-format table is full.
std::vector<workbook::XfIndex> MergeCellFormats(const read::WorkbookRecords& book,
                                                const workbook::Workbook& table,
                                                RecordSplicer& splicer,
                                                const std::string& fileName);

}  // namespace arvelle::xls::append
