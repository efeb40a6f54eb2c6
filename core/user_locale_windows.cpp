// The user's separators on Windows, from the regional settings of the thread's locale.
#include "core/format_settings.h"

#include <windows.h>

namespace arvelle {
namespace {

// The setting `item` of `locale` when it is exactly one UTF-16 code unit.
std::optional<char16_t> OneUnitSetting(LCID locale, LCTYPE item) {
  wchar_t text[8] = {};
  // The count includes the terminating zero: 2 means one code unit.
  if (GetLocaleInfoW(locale, item, text, 8) != 2) return std::nullopt;
  return static_cast<char16_t>(text[0]);
}

}  // namespace

FormatSettingsRecord FormatSettingsFromUserLocale() {
  FormatSettingsRecord settings;
  const LCID locale = GetThreadLocale();
  settings.DecimalSeparator = OneUnitSetting(locale, LOCALE_SDECIMAL).value_or(u'.');
  settings.ThousandSeparator = OneUnitSetting(locale, LOCALE_STHOUSAND).value_or(u',');
  return settings;
}

}  // namespace arvelle
