/*
 * Checks on Windows that FormatSettingsFromUserLocale follows the thread locale: US English gives
 * the point and comma, and German gives the comma and point. SettingsUnder switches the thread
 * locale for one lookup and then sets the saved one back.
 */
#include "core/format_settings.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace arvelle {
namespace {

// Runs the locale lookup with the thread's locale set to `language`, restoring it after.
FormatSettingsRecord SettingsUnder(WORD language) {
  const LCID saved = GetThreadLocale();
  SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
  const FormatSettingsRecord settings = FormatSettingsFromUserLocale();
  // Restored before returning, so that later tests on the same thread see the old locale.
  SetThreadLocale(saved);
  return settings;
}

TEST(FormatSettingsFromUserLocale, EnglishRegionalSettingsGiveThePoint) {
  const FormatSettingsRecord settings = SettingsUnder(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  EXPECT_EQ(settings.DecimalSeparator, u'.');
  EXPECT_EQ(settings.ThousandSeparator, u',');
}

TEST(FormatSettingsFromUserLocale, GermanRegionalSettingsGiveTheComma) {
  const FormatSettingsRecord settings = SettingsUnder(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
  EXPECT_EQ(settings.DecimalSeparator, u',');
  EXPECT_EQ(settings.ThousandSeparator, u'.');
}

}  // namespace
}  // namespace arvelle
