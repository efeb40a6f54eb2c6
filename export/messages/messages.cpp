/*
 * Builds the export's error messages and throws them as arvelle::Exception, so every part of the
 * export gives the same words. Names and paths go through Quoted, which escapes through Printable,
 * and file paths also go through FullPath. ThrowCannotChange sorts a system error into the "in
 * use" message or the plain write failure. Reasons found deeper down arrive as enumerators and are
 * worded by ReasonText and ChainName from refusal_reasons.h. Each Throw function is [[noreturn]]
 * and leaves only by throwing.
 */
#include "messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/errors.h"
#include "core/utf.h"

namespace arvelle::xls::messages {

namespace {

// The length of the character at the start of `rest` when it is one that messages show as
// it is, or 0: bytes that are no UTF-8, and the C1 controls, are shown escaped.
std::size_t ShownCharacterLength(std::string_view rest) {
  const text::DecodedCharacter c = text::DecodeUtf8(rest);
  // C1 controls U+0080 to U+009F are valid UTF-8 but can act as terminal controls, so they get 0:
  // their lead byte is escaped and the scan goes on at the next byte.
  if (c.codePoint >= 0x80 && c.codePoint <= 0x9F) return 0;
  return c.length;
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  const std::string_view all(text);
  for (std::size_t at = 0; at < all.size();) {
    const auto byte = static_cast<unsigned char>(all[at]);
    const std::size_t length = ShownCharacterLength(all.substr(at));
    // C0 controls and DEL are valid one-byte characters, so they are caught here by the byte's
    // value.
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown.append(all.substr(at, length));
      // A shown character is copied and skipped whole, while an escaped byte advances only by one,
      // so the byte after it is judged on its own.
      at += length;
      continue;
    }
    ++at;
  }
  return shown;
}

std::string Quoted(const std::string& text) { return '"' + Printable(text) + '"'; }

std::string FullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  // If the current folder cannot be found, the path is shown as given instead of the message
  // failing; lexically_normal folds "." and ".." without touching the disk.
  return error ? path : full.lexically_normal().string();
}

void ThrowCannotCreate(const std::string& path, int error) {
  throw Exception("Cannot create file " + Quoted(FullPath(path)) + ". " + std::strerror(error));
}

void ThrowCannotOpen(const std::string& path, int error) {
  throw Exception("Cannot open file " + Quoted(FullPath(path)) + ". " + std::strerror(error));
}

void ThrowCannotWrite(const std::string& path, int error) {
  throw Exception("Cannot write to file " + Quoted(FullPath(path)) + ". " + std::strerror(error));
}

void ThrowInUse(const std::string& path) {
  throw Exception("Can't write to file " + Quoted(FullPath(path)) +
                  ". Check it is not in use by another user");
}

void ThrowCannotChange(const std::string& path, int error) {
  // These errors mean the file or its folder may not be changed, so the user is asked to check
  // that it is not in use. Any other error, such as ENOSPC or EIO, is reported with its own system
  // text.
  const bool mayNotChange = error == EACCES || error == EPERM || error == EROFS ||
                            error == EBUSY || error == ETXTBSY;
  // ThrowInUse never returns, so ThrowCannotWrite is reached only for the other errors.
  if (mayNotChange) ThrowInUse(path);
  ThrowCannotWrite(path, error);
}

void ThrowInvalidFile(const std::string& fileName) {
  throw Exception("The file " + Quoted(fileName) + " is invalid");
}

void ThrowWorkbookRefused(const std::string& fileName, WorkbookRefusal why) {
  throw Exception("The workbook " + Quoted(fileName) + " " + std::string(ReasonText(why)));
}

void ThrowSheetNameTaken(const std::string& fileName, const std::string& sheetName) {
  throw Exception("The workbook " + Quoted(fileName) + " already has a sheet named " +
                  Quoted(sheetName));
}

void ThrowSheetNameTooLong(const std::string& sheetName) {
  throw Exception("The sheet name \"" + sheetName + "\" is longer than 31 characters");
}

void ThrowTooManyRows(int rows, int maxRows) {
  // Counts are plain decimal with no grouping, for example "The table has 70000 rows, but a
  // worksheet holds at most 65536".
  throw Exception("The table has " + std::to_string(rows) +
                  " rows, but a worksheet holds at most " + std::to_string(maxRows));
}

void ThrowTooManyColumns(int columns, int maxColumns) {
  throw Exception("The table has " + std::to_string(columns) +
                  " columns, but a worksheet holds at most " + std::to_string(maxColumns));
}

void ThrowNameTooLong() { throw Exception("A name in the workbook is longer than 255 characters"); }

void ThrowTextTooLong() {
  throw Exception("A text in the workbook is longer than 65535 characters");
}

void ThrowDamagedCompoundDocument(CompoundDamage why) {
  throw Exception("The compound document is damaged: " + std::string(ReasonText(why)));
}

// SectorChain::kFat with ChainDamage::kLoops gives "The compound document is damaged: the FAT
// loops or crosses another chain".
void ThrowDamagedChain(SectorChain chain, ChainDamage why) {
  throw Exception("The compound document is damaged: " + std::string(ChainName(chain)) + " " +
                  std::string(ReasonText(why)));
}

void ThrowNoEntryName(std::string_view utf8) {
  throw Exception("\"" + std::string(utf8) + "\" cannot name an entry of a compound document");
}

void ThrowEntryNameNotUtf16() { throw Exception("A directory entry's name is not UTF-16"); }

void ThrowEntryHeldTwice(const std::string& name) {
  throw Exception("A storage of the compound document holds \"" + name + "\" twice");
}

void ThrowStreamTooLong(const std::string& name) {
  throw Exception("The stream \"" + name + "\" is too long");
}

void ThrowCompoundDocumentTooLarge() { throw Exception("The compound document is too large"); }

void ThrowWorkbookWithoutSheets() { throw Exception("A workbook needs at least one sheet"); }

void ThrowTooManyCellFormats() {
  throw Exception("The workbook holds too many different cell formats");
}

void ThrowWorksheetRowsExceeded() { throw Exception("A worksheet holds at most 65536 rows"); }

void ThrowWorksheetColumnsExceeded() { throw Exception("A worksheet holds at most 256 columns"); }

void ThrowFontPixelsPerInch() {
  throw Exception("The grid font's pixels per inch must be positive");
}

void ThrowTableNotOneSheet() { throw Exception("The table's workbook must have one sheet"); }

void ThrowNoTable() { throw Exception("No table to add to the workbook"); }

}  // namespace arvelle::xls::messages
