/*
 * Checks that FormatSettingsFromUserLocale takes its separators from the POSIX locale named by
 * LC_ALL: the C locale and an unknown name give the point, and German gives the comma.
 * SettingsUnder sets LC_ALL for one lookup only, then restores the old value or unsets it.
 */
#include "core/format_settings.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>

namespace arvelle {
namespace {

// Runs the locale lookup with LC_ALL set to `name`, restoring the environment after.
FormatSettingsRecord SettingsUnder(const char* name) {
  const char* saved = std::getenv("LC_ALL");
  // Copied before setenv, since setenv may reuse the storage that getenv's pointer refers to.
  const std::string previous = saved ? saved : "";
  setenv("LC_ALL", name, 1);
  const FormatSettingsRecord settings = FormatSettingsFromUserLocale();
  if (saved) {
    setenv("LC_ALL", previous.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  return settings;
}

TEST(FormatSettingsFromUserLocale, CLocaleGivesThePoint) {
  EXPECT_EQ(SettingsUnder("C").DecimalSeparator, u'.');
}

TEST(FormatSettingsFromUserLocale, UnknownLocaleFallsBackToThePoint) {
  const FormatSettingsRecord settings = SettingsUnder("xx_NOWHERE.UTF-8");
  EXPECT_EQ(settings.DecimalSeparator, u'.');
  EXPECT_EQ(settings.ThousandSeparator, u',');
}

TEST(FormatSettingsFromUserLocale, GermanLocaleGivesTheComma) {
  // Probed first, so that a machine without the German locale skips the test instead of failing
  // it.
  locale_t probe = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (probe == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  freelocale(probe);
  const FormatSettingsRecord settings = SettingsUnder("de_DE.UTF-8");
  EXPECT_EQ(settings.DecimalSeparator, u',');
  EXPECT_EQ(settings.ThousandSeparator, u'.');
}

}  // namespace
}  // namespace arvelle
