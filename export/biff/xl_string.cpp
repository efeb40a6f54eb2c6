/*
 * Writes BIFF8 strings as a count, an option byte and then the characters, one byte each when
 * every code unit is below 0x100, else UTF-16LE. The count is of code units, so a wide text of 3
 * units counts 3, not 6.
 */
#include "xl_string.h"

#include <algorithm>

#include "biff_records.h"
#include "core/errors.h"
#include "messages.h"

namespace arvelle::xls::biff {

using bytes::ByteWriter;

namespace {

void WriteOptionAndCharacters(ByteWriter& out, std::u16string_view text) {
  const bool wide = !FitsCompressed(text);
  out.U8(wide ? biff::kStringWide : 0);
  WriteCharacters(out, text, wide);
}

}  // namespace

bool FitsCompressed(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

void WriteCharacters(ByteWriter& out, std::u16string_view text, bool wide) {
  for (char16_t c : text) {
    if (wide)
      out.U16(c);
    else
      out.U8(static_cast<std::uint8_t>(c));
  }
}

void WriteShortString(ByteWriter& out, std::u16string_view text) {
  // Checked before anything is appended, so a rejected name leaves the buffer as it was.
  if (text.size() > 255) messages::ThrowNameTooLong();
  out.U8(static_cast<std::uint8_t>(text.size()));
  WriteOptionAndCharacters(out, text);
}

void WriteLongString(ByteWriter& out, std::u16string_view text) {
  if (text.size() > 65535) messages::ThrowTextTooLong();
  out.U16(static_cast<std::uint16_t>(text.size()));
  WriteOptionAndCharacters(out, text);
}

}  // namespace arvelle::xls::biff
