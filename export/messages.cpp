/*
 * Builds the export's error messages and throws them as arvelle::Exception. Each Throw function
 * makes the path absolute through FullPath and shows it through Quoted, and adds the system's
 * strerror text where an errno value is passed. Printable keeps control characters and bytes that
 * are no UTF-8 out of messages by writing each such byte as \xHH, with Utf8SequenceLength deciding
 * where a valid character starts and ends.
 */
#include "messages.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/errors.h"

namespace arvelle::xls {

namespace {

// The length of the UTF-8 sequence at the start of `rest`, or 0 when it is none.
std::size_t Utf8SequenceLength(std::string_view rest) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) return 1;
  // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5 to FF only code points
  // past U+10FFFF, so they return 0 and are escaped, as are stray continuation bytes 80 to BF.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, code = lead & 0x07u;
  else
    return 0;
  if (rest.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // Indexed by length, this is the smallest code point each length may carry, so overlong forms
  // are refused: E0 80 80 decodes to 0, below 0x800, and is escaped.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;  // C1 controls: shown escaped like bad bytes
  return length;
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  const std::string_view all(text);
  for (std::size_t at = 0; at < all.size();) {
    const auto byte = static_cast<unsigned char>(all[at]);
    const std::size_t length = Utf8SequenceLength(all.substr(at));
    // Only the refused byte is escaped and the scan resumes at the next one, so "a\xFFb" is shown
    // as a\xFFb with the letters around it kept.
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown.append(all.substr(at, length));
      at += length;
      continue;
    }
    ++at;
  }
  return shown;
}

std::string Quoted(const std::string& text) {
  // Appended piece by piece: GCC 12 at -O3 warns about the temporaries of operator+ here.
  std::string quoted = "\"";
  quoted += Printable(text);
  quoted += '"';
  return quoted;
}

std::string FullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  // When the current folder cannot be found, the path is shown as given rather than making the
  // message itself fail; lexically_normal folds "." and ".." parts without touching the disk.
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

void ThrowInvalidFile(const std::string& fileName) {
  throw Exception("The file " + Quoted(fileName) + " is invalid");
}

void ThrowWorkbookRefused(const std::string& fileName, const std::string& why) {
  throw Exception("The workbook " + Quoted(fileName) + " " + why);
}

}  // namespace arvelle::xls
