#include "sheet_name.h"

#include <set>

#include "core/utf.h"

namespace arvelle::xls::append {

bool SameSheetName(std::u16string_view a, std::u16string_view b) {
  return text::EqualIgnoringAsciiCase(a, b);
}

std::u16string NameOfAddedSheet(const std::vector<std::u16string>& existingNames) {
  // An exact match is a match in all but letter case too, so one set of upper-cased names
  // answers both questions.
  std::set<std::u16string> taken;
  for (const std::u16string& name : existingNames) taken.insert(text::AsciiUpper(name));
  if (!taken.contains(u"SHEET")) return u"Sheet";
  // Each name rules out at most one number, so the search ends within one more than their
  // count.
  for (std::size_t n = 1;; ++n) {
    std::u16string candidate = u"Sheet";
    for (char c : std::to_string(n)) candidate.push_back(static_cast<char16_t>(c));
    if (!taken.contains(text::AsciiUpper(candidate))) return candidate;
  }
}

}  // namespace arvelle::xls::append
