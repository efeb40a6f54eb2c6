#pragma once
// The messages of "Save" that more than one part of the export gives, each worded once.
// Paths are shown in full, between double quotes.
#include <string>
#include <string_view>

#include "refusal_reasons.h"

namespace arvelle::xls::messages {

// `text` as it may be shown on a terminal: control characters (C0, DEL, C1) and bytes that
// are no UTF-8 are written as \xHH, so that a file name cannot
// move the cursor, change colours or retitle the window.
std::string Printable(const std::string& text);

// `text` between double quotes, made Printable. Every message that names a file or a sheet
// goes through it.
std::string Quoted(const std::string& text);

// `path` made absolute against the current folder, as messages show it.
std::string FullPath(const std::string& path);

// "Cannot create file "%s". %s": the file could not be made; the system's error text.
[[noreturn]] void ThrowCannotCreate(const std::string& path, int error);
// "Cannot open file "%s". %s": an existing file could not be read.
[[noreturn]] void ThrowCannotOpen(const std::string& path, int error);
// "Cannot write to file "%s". %s": writing or flushing the content failed.
[[noreturn]] void ThrowCannotWrite(const std::string& path, int error);
// "Can't write to file "%s". Check it is not in use by another user": the file may not be
// replaced (read-only, its folder locked, or another program made it meanwhile).
[[noreturn]] void ThrowInUse(const std::string& path);
// The failure of changing the file or its folder, by the system's `error`: ThrowInUse when
// the error means they may not be changed (EACCES, EPERM, EROFS, EBUSY, ETXTBSY), else
// ThrowCannotWrite, since the disk failed.
[[noreturn]] void ThrowCannotChange(const std::string& path, int error);

// "The file "%s" is invalid", `fileName` as given (empty for a file that is no compound
// document at all).
[[noreturn]] void ThrowInvalidFile(const std::string& fileName);
// "The workbook "%s" " and why the workbook cannot take a sheet (refusal_reasons.h).
[[noreturn]] void ThrowWorkbookRefused(const std::string& fileName, WorkbookRefusal why);
// "The workbook "%s" already has a sheet named "%s"": the sheet name asked for is taken, but
// for the case of ASCII letters.
[[noreturn]] void ThrowSheetNameTaken(const std::string& fileName, const std::string& sheetName);

// "The sheet name "%s" is longer than 31 characters", the name as given.
[[noreturn]] void ThrowSheetNameTooLong(const std::string& sheetName);
// "The table has %d rows, but a worksheet holds at most %d", and the same of columns.
[[noreturn]] void ThrowTooManyRows(int rows, int maxRows);
[[noreturn]] void ThrowTooManyColumns(int columns, int maxColumns);

// The failures of the layers below "Save", which callers meet only through a fault of
// ours or a model past its limits.
// "A name in the workbook is longer than 255 characters": a font or sheet name.
[[noreturn]] void ThrowNameTooLong();
// "A text in the workbook is longer than 65535 characters".
[[noreturn]] void ThrowTextTooLong();
// "The compound document is damaged: " and what is wrong with it (refusal_reasons.h), or
// with one of its chains of sectors: "... damaged: the FAT leaves the file".
[[noreturn]] void ThrowDamagedCompoundDocument(CompoundDamage why);
[[noreturn]] void ThrowDamagedChain(SectorChain chain, ChainDamage why);
// ""%s" cannot name an entry of a compound document", the name as given.
[[noreturn]] void ThrowNoEntryName(std::string_view utf8);
// "A directory entry's name is not UTF-16": a lone surrogate in a name read.
[[noreturn]] void ThrowEntryNameNotUtf16();
// "A storage of the compound document holds "%s" twice".
[[noreturn]] void ThrowEntryHeldTwice(const std::string& name);
// "The stream "%s" is too long": 2 GiB or more.
[[noreturn]] void ThrowStreamTooLong(const std::string& name);
// "The compound document is too large".
[[noreturn]] void ThrowCompoundDocumentTooLarge();
// "A workbook needs at least one sheet".
[[noreturn]] void ThrowWorkbookWithoutSheets();
// "The workbook holds too many different cell formats".
[[noreturn]] void ThrowTooManyCellFormats();
// "A worksheet holds at most 65536 rows" and "... 256 columns": a model past the limits.
[[noreturn]] void ThrowWorksheetRowsExceeded();
[[noreturn]] void ThrowWorksheetColumnsExceeded();
// "The grid font's pixels per inch must be positive".
[[noreturn]] void ThrowFontPixelsPerInch();
// "The table's workbook must have one sheet" and "No table to add to the workbook": an
// append asked for wrongly.
[[noreturn]] void ThrowTableNotOneSheet();
[[noreturn]] void ThrowNoTable();

}  // namespace arvelle::xls::messages
