/*
 * Tests the conversion of a separator between UTF-8 text and one char16_t: only text of exactly
 * one well-formed character that fits one UTF-16 code unit is accepted, and encoding the result
 * back must reproduce the same bytes.
 */
#include "core/format_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace arvelle {
namespace {

TEST(SeparatorFromUtf8, TakesExactlyOneCharacterOfOneCodeUnit) {
  EXPECT_EQ(SeparatorFromUtf8("."), u'.');
  EXPECT_EQ(SeparatorFromUtf8(","), u',');
  EXPECT_EQ(SeparatorFromUtf8("\u066B"), u'\u066B');
  EXPECT_EQ(SeparatorFromUtf8("\u202F"), u'\u202F');
  EXPECT_EQ(SeparatorFromUtf8(""), std::nullopt);
  EXPECT_EQ(SeparatorFromUtf8(".."), std::nullopt);
  EXPECT_EQ(SeparatorFromUtf8("\xF0\x9F\x98\x80"), std::nullopt);  // beyond one code unit
  EXPECT_EQ(SeparatorFromUtf8("\xC3"), std::nullopt);              // cut short
  EXPECT_EQ(SeparatorFromUtf8("\xC0\xAE"), std::nullopt);          // overlong "."
}

TEST(SeparatorUtf8, EncodesBackToTheSameText) {
  for (const char* text : {".", ",", "\u066B", "\u00B7", "\u202F"}) {
    // Dereferencing the optional also requires that every listed text is accepted.
    EXPECT_EQ(SeparatorUtf8(*SeparatorFromUtf8(text)), text);
  }
}

}  // namespace
}  // namespace arvelle
