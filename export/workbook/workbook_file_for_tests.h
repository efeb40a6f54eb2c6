#pragma once
// The file of a workbook model in one buffer, for tests and benchmarks: "Save" writes the
// pieces of XlsImageOfWorkbook (workbook_file.h).
#include "little_endian.h"
#include "workbook.h"
#include "workbook_file.h"

namespace arvelle::xls::workbook {

// XlsImageOfWorkbook(workbook).Joined().
bytes::Bytes XlsFileOfWorkbook(const Workbook& workbook);

}  // namespace arvelle::xls::workbook
