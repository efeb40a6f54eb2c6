#pragma once
// "Save" into an existing workbook: the workbook read from its file's bytes, the table's
// sheet added after its last sheet, and everything else carried over byte for byte except
// the fields that must follow the added records (stream positions, the sheet list and its
// ids, the active sheet, the fonts, cell formats and strings of the new sheet). No file is
// touched here; the caller reads the old file and replaces it.
//
// The parts, each in export/append/: the record splicer (records replaced and inserted,
// positions moved), the cell-format merge, the shared-string merge and the sheet-name rule;
// this step decides what changes and writes the table's sheet with the worksheet writer at
// its final place.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sheet_name.h"
#include "compound_document.h"
#include "little_endian.h"
#include "workbook.h"

namespace arvelle::xls::append {

struct AppendRequest {
  std::string fileName;  // the full path, for the messages
  // The table's workbook as WorkbookOfTable makes it: one sheet, its formats.
  const workbook::Workbook* table = nullptr;
  std::string sheetName;  // UTF-8; empty: the added sheet is named by NameOfAddedSheet
  // Where the sheet goes: -1 or any value outside 1 .. the number of sheets appends it. A
  // position among the sheets is refused: it would renumber the sheets that names,
  // references and formulas of the workbook point at.
  int sheetPos = -1;
  int selectSheet = 1;  // the sheet, from 1, active when the file is opened
};

// The new file, `existingFile` with the table's sheet added, as pieces to be written out
// one after another. The file's bytes are released as soon as the streams are taken out
// of them: the save of a large workbook then holds one copy fewer. Throws
// arvelle::Exception with the message for the user:
// - "The file "" is invalid" when the bytes are not a compound document at all;
// - "The file "%s" is invalid" for a damaged compound document or one without a "Workbook"
//   stream (a BIFF5 workbook's stream is "Book");
// - a message saying why for a workbook that cannot be carried over completely: encrypted or
//   protected, damaged records, full font or cell-format tables.
cfb::CompoundFileImage AppendTableToWorkbookImage(bytes::Bytes&& existingFile,
                                                  const AppendRequest& request);

}  // namespace arvelle::xls::append
