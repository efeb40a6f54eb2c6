#include "cfb/entry_name.h"

#include <algorithm>

#include "cfb/cfb_format.h"
#include "core/errors.h"
#include "xl_string.h"

namespace arvelle::xls::cfb {
namespace {

// Simple upper-case mapping of the scripts that entry names use in practice (Latin-1,
// basic Greek and Cyrillic); other code units compare as they are.
char16_t Upper(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
      (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
    return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t cp) {
  const auto byte = [&out](char32_t v) { out.push_back(static_cast<char>(v)); };
  if (cp < 0x80) {
    byte(cp);
  } else if (cp < 0x800) {
    byte(0xC0 | (cp >> 6));
    byte(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    byte(0xE0 | (cp >> 12));
    byte(0x80 | ((cp >> 6) & 0x3F));
    byte(0x80 | (cp & 0x3F));
  } else {
    byte(0xF0 | (cp >> 18));
    byte(0x80 | ((cp >> 12) & 0x3F));
    byte(0x80 | ((cp >> 6) & 0x3F));
    byte(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string EntryNameFromUtf8(std::string_view utf8) {
  std::u16string name = Utf16FromUtf8(utf8);
  const bool forbidden = std::any_of(name.begin(), name.end(), [](char16_t c) {
    return c == u'/' || c == u'\\' || c == u':' || c == u'!';
  });
  if (name.empty() || name.size() > kMaxNameUnits || forbidden)
    throw Exception("\"" + std::string(utf8) + "\" cannot name an entry of a compound document");
  return name;
}

std::string Utf8FromEntryName(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (IsHighSurrogate(c) && i + 1 < name.size() && IsLowSurrogate(name[i + 1])) {
      AppendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{name[i + 1]} - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      throw Exception("A directory entry's name is not UTF-16");
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

bool EntryNameLess(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = Upper(a[i]), y = Upper(b[i]);
    if (x != y) return x < y;
  }
  return false;
}

}  // namespace arvelle::xls::cfb
