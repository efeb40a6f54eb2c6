#pragma once
// The messages of "Save" that more than one part of the export gives, each worded once.
// Paths are shown in full, between double quotes.
#include <string>

namespace arvelle::xls {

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
// "The workbook "%s" " and why the workbook cannot take a sheet.
[[noreturn]] void ThrowWorkbookRefused(const std::string& fileName, const std::string& why);

// "The sheet name "%s" is longer than 31 characters", the name as given.
[[noreturn]] void ThrowSheetNameTooLong(const std::string& sheetName);
// "The table has %d rows, but a worksheet holds at most %d", and the same of columns.
[[noreturn]] void ThrowTooManyRows(int rows, int maxRows);
[[noreturn]] void ThrowTooManyColumns(int columns, int maxColumns);

}  // namespace arvelle::xls
