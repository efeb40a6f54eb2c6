// The user's separators on POSIX systems, from the locale the environment chooses.
#include "core/format_settings.h"

#include <langinfo.h>
#include <locale.h>

namespace arvelle {

FormatSettingsRecord FormatSettingsFromUserLocale() {
  FormatSettingsRecord settings;
  // An empty name asks for the user's choice from LC_ALL, LC_NUMERIC and LANG.
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return settings;
  settings.DecimalSeparator = SeparatorFromUtf8(nl_langinfo_l(RADIXCHAR, locale)).value_or(u'.');
  settings.ThousandSeparator = SeparatorFromUtf8(nl_langinfo_l(THOUSEP, locale)).value_or(u',');
  freelocale(locale);
  return settings;
}

}  // namespace arvelle
