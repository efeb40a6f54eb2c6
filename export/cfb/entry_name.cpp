#include "entry_name.h"

#include <algorithm>

#include "cfb_format.h"
#include "core/errors.h"
#include "core/utf.h"
#include "messages.h"

namespace arvelle::xls::cfb {
namespace {

// The upper-casing by which a storage's sibling tree orders names of one length: the
// simple mapping of the scripts entry names use in practice (Latin-1, basic Greek and
// Cyrillic); other code units compare as they are. Only the directory's order uses it;
// the lookup of a stream by name folds ASCII letters alone (text::EqualIgnoringAsciiCase),
// as the programs that write these documents do.
char16_t DirectoryOrderUpper(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
      (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
    return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

}  // namespace

std::u16string EntryNameFromUtf8(std::string_view utf8) {
  std::u16string name = text::Utf16FromUtf8(utf8);
  const bool forbidden = std::any_of(name.begin(), name.end(), [](char16_t c) {
    return c == u'/' || c == u'\\' || c == u':' || c == u'!';
  });
  if (name.empty() || name.size() > kMaxNameUnits || forbidden) messages::ThrowNoEntryName(utf8);
  return name;
}

std::string Utf8FromEntryName(std::u16string_view name) {
  if (!text::IsValidUtf16(name)) messages::ThrowEntryNameNotUtf16();
  return text::Utf8FromUtf16(name);
}

bool EntryNameLess(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = DirectoryOrderUpper(a[i]), y = DirectoryOrderUpper(b[i]);
    if (x != y) return x < y;
  }
  return false;
}

}  // namespace arvelle::xls::cfb
