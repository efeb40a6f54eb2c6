#pragma once
// A workbook model as a whole .xls file: the "Workbook" stream and the two property-set
// streams in a compound document.
#include "compound_document.h"
#include "little_endian.h"
#include "workbook.h"

namespace arvelle::xls::workbook {

// The file of `workbook` as pieces to be written out one after another.
cfb::CompoundFileImage XlsImageOfWorkbook(const Workbook& workbook);

}  // namespace arvelle::xls::workbook
