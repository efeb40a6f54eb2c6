#pragma once
// The BIFF8 "Workbook" stream of a workbook: the globals substream (settings, fonts, number
// formats, cell formats, sheet list, shared strings) followed by one substream per
// worksheet, with every stream position that one record holds of another filled in.
#include "little_endian.h"
#include "workbook.h"

namespace arvelle::xls::workbook {

bytes::Bytes WriteWorkbookStream(const Workbook& workbook);

}  // namespace arvelle::xls::workbook
