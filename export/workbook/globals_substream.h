#pragma once
// The globals substream: workbook settings, fonts, number formats, cell formats, the list
// of sheets and the shared strings.
#include <cstddef>
#include <vector>

#include "biff_stream.h"
#include "shared_strings.h"
#include "workbook.h"

namespace arvelle::xls::workbook {

// The data of the FONT record of `font`.
bytes::Bytes FontRecordData(const Font& font);
// The data of the XF record of a cell format whose font is referenced as `fontReference`.
bytes::Bytes CellXfRecordData(const CellFormat& format, std::uint16_t fontReference);

// Writes the globals and returns, for each sheet, the stream position of the BOUNDSHEET
// field that must receive the position of the sheet's BOF.
std::vector<std::size_t> WriteGlobals(biff::BiffStream& stream, const Workbook& workbook,
                                      const SharedStrings& strings);

}  // namespace arvelle::xls::workbook
