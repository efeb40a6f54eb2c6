#include "append/sheet_name.h"

#include <set>

namespace arvelle::xls {
namespace {

std::u16string UpperAscii(std::u16string_view name) {
  std::u16string upper(name);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return upper;
}

}  // namespace

bool SameSheetName(std::u16string_view a, std::u16string_view b) {
  return UpperAscii(a) == UpperAscii(b);
}

std::u16string NameOfAddedSheet(const std::vector<std::u16string>& existingNames) {
  // An exact match is a match in all but letter case too, so one set of upper-cased names
  // answers both questions.
  std::set<std::u16string> taken;
  for (const std::u16string& name : existingNames) taken.insert(UpperAscii(name));
  if (!taken.contains(u"SHEET")) return u"Sheet";
  // Each name rules out at most one number, so the search ends within one more than their
  // count.
  for (std::size_t n = 1;; ++n) {
    std::u16string candidate = u"Sheet";
    for (char c : std::to_string(n)) candidate.push_back(static_cast<char16_t>(c));
    if (!taken.contains(UpperAscii(candidate))) return candidate;
  }
}

}  // namespace arvelle::xls
