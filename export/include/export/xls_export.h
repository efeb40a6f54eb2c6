#pragma once
// "Save": the results table's value block into a new Excel 97-2003 workbook (.xls).
//
// Grid rows 1 to RowCount() - 1 and grid columns 1 to 6 go to sheet cells A1:F..., every
// cell written, the empty ones as blank cells that carry the block format. Number texts
// (with the decimal separator of arvelle::FormatSettings) become numbers; the look of the
// cells, the column widths and the row heights follow the grid's look.
#include <cstdint>
#include <string>
#include <vector>

#include "core/string_grid.h"
#include "export/grid_look.h"

namespace arvelle {

// How to write into an existing sheet that bears the sheet name: Clear empties it first.
// The table always goes onto a sheet of its own (a new file's, or one added to an existing
// workbook), so there is no existing sheet to write into yet.
enum class InsertInSheet { Clear };

// The limits of a worksheet, and so of the table that "Save" writes.
inline constexpr int kWorksheetMaxRows = 65536;    // rows below the grid's header row
inline constexpr int kWorksheetMaxColumns = 256;   // columns right of the grid's first
inline constexpr int kSheetNameMaxLength = 31;     // UTF-16 code units

// Writes the value block of `grid` into a new workbook at `fileName` and returns true. When a
// file exists there, it is read as a workbook and the block goes onto a new sheet after its
// last sheet, named "Sheet" or "Sheet" and the smallest free number from 1; everything else
// in the workbook is carried over. `sheetName` "" names no sheet (else it names the new
// sheet), `sheetPos` -1 appends, `selectSheet` (from 1) is the sheet active when the file is
// opened; "Save" passes "", -1, 1, InsertInSheet::Clear.
//
//   XLSExport(grid, MainWindowGridLook(), "/home/ann/bolts.xls", "", -1, 1,
//             InsertInSheet::Clear);  // a new file, or a sheet "Sheet1" added to it
//
// Throws arvelle::Exception with the message for the user; an existing file is then left
// exactly as it was, and a new one that could not be completed is not left behind. Each
// failure, with its exact text (%s a path made absolute, or a name; %d a number; names and
// paths are shown with control characters and bytes that are no UTF-8 as \xHH):
// - before any file is touched:
//   "The table has %d rows, but a worksheet holds at most 65536" (kWorksheetMaxRows rows
//   below the grid's header row);
//   "The table has %d columns, but a worksheet holds at most 256" (kWorksheetMaxColumns);
//   "The sheet name "%s" is longer than 31 characters" (kSheetNameMaxLength UTF-16 code
//   units; the name as given, not escaped);
//   "The text is not valid UTF-8" for a sheet name, font name or cell text that is not;
// - a new file:
//   "Cannot create file "%s". %s" (the system's error text) when it cannot be created;
// - an existing file:
//   "Cannot open file "%s". %s" when it cannot be read;
//   "The file "%s" is invalid" when it is a compound document without a "Workbook" stream
//   (`fileName` as given), and "The file "" is invalid" when it is no compound document;
//   "The workbook "%s" " and why it cannot take the sheet, among them
//     "cannot take a sheet between its sheets; only after the last one" (`sheetPos` from 1
//     to the number of its sheets),
//     "already has a sheet named "%s"" (`sheetName` equal to a sheet's name but for the
//     case of ASCII letters),
//     and why a workbook cannot be carried over completely (encrypted, protected, damaged,
//     full font or cell-format tables, too many sheets);
//   "Can't write to file "%s". Check it is not in use by another user" when the file is
//   read-only, its folder does not allow it to be replaced, or another program changed it
//   while it was read;
// - "Cannot write to file "%s". %s" when writing or flushing the new content fails.
bool XLSExport(const StringGrid& grid, const GridLook& look, const std::string& fileName,
               const std::string& sheetName, int sheetPos, int selectSheet, InsertInSheet insert);

}  // namespace arvelle
