#include "core/format_settings.h"

#include <string_view>

#include "core/utf.h"

namespace arvelle {

std::optional<char16_t> SeparatorFromUtf8(std::string_view utf8) {
  const text::DecodedCharacter c = text::DecodeUtf8(utf8);
  // Empty or malformed, more than one character, or a character beyond one code unit.
  if (c.length == 0 || c.length != utf8.size() || c.codePoint > 0xFFFF) return std::nullopt;
  return static_cast<char16_t>(c.codePoint);
}

std::string SeparatorUtf8(char16_t separator) {
  std::string utf8;
  text::AppendUtf8(utf8, separator);
  return utf8;
}

}  // namespace arvelle
