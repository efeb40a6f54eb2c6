// The one UTF-8 ⇄ UTF-16 codec (core/utf.h) that the core and the export share: a table of
// the awkward inputs, each decoded, converted and refused exactly once.
#include "core/utf.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"

namespace arvelle::text {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::size_t firstLength;  // DecodeUtf8's length of the first character, 0 when refused
  char32_t firstCodePoint;
  bool whole;  // the whole text is UTF-8
};

const Utf8Case kUtf8Cases[] = {
    {"ascii", "A", 1, U'A', true},
    {"nul", std::string(1, '\0'), 1, 0, true},
    {"two bytes, least", "\xC2\x80", 2, 0x80, true},
    {"two bytes, most", "\xDF\xBF", 2, 0x7FF, true},
    {"three bytes, least", "\xE0\xA0\x80", 3, 0x800, true},
    {"last before surrogates", "\xED\x9F\xBF", 3, 0xD7FF, true},
    {"first after surrogates", "\xEE\x80\x80", 3, 0xE000, true},
    {"four bytes, least", "\xF0\x90\x80\x80", 4, 0x10000, true},
    {"four bytes, most", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF, true},
    {"overlong NUL", "\xC0\x80", 0, 0, false},
    {"overlong slash", "\xC1\xAF", 0, 0, false},
    {"overlong three bytes", "\xE0\x9F\xBF", 0, 0, false},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0, false},
    {"high surrogate", "\xED\xA0\x80", 0, 0, false},
    {"low surrogate", "\xED\xBF\xBF", 0, 0, false},
    {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB2\xA9", 0, 0, false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0, false},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0, false},
    {"byte FF", "\xFF", 0, 0, false},
    {"lone continuation", "\x80", 0, 0, false},
    {"continuation after ascii", "a\xBF", 1, U'a', false},
    {"two bytes cut short", "\xC3", 0, 0, false},
    {"three bytes cut short", "\xE2\x88", 0, 0, false},
    {"four bytes cut short", "\xF0\x9F\x94", 0, 0, false},
    {"lead followed by ascii", "\xC3(", 0, 0, false},
    {"empty", "", 0, 0, true},
};

TEST(Utf8, DecodesTheFirstCharacterAndRefusesEveryMalformedForm) {
  for (const Utf8Case& c : kUtf8Cases) {
    const DecodedCharacter first = DecodeUtf8(c.bytes);
    EXPECT_EQ(first.length, c.firstLength) << c.name;
    if (c.firstLength != 0) {
      EXPECT_EQ(first.codePoint, c.firstCodePoint) << c.name;
    }
    if (c.whole) {
      EXPECT_NO_THROW(Utf16FromUtf8(c.bytes)) << c.name;
    } else {
      try {
        Utf16FromUtf8(c.bytes);
        ADD_FAILURE() << c.name << " was taken for UTF-8";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The text is not valid UTF-8") << c.name;
      }
    }
  }
}

TEST(Utf8, RoundTripsThroughUtf16) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"Tahoma", u"Tahoma"},
      {"1060,66 \xC3\xA9 \xCE\xA9 \xE2\x88\x91", u"1060,66 é Ω ∑"},
      {"\xF0\x9F\x94\xA9", u"\U0001F529"},  // a nut and bolt, a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, RefusesSurrogatesOutOfTheirPair) {
  const std::u16string bad[] = {
      std::u16string(1, char16_t{0xD800}),                    // high alone
      std::u16string(1, char16_t{0xDC00}),                    // low alone
      std::u16string{char16_t{0xDC00}, char16_t{0xD800}},     // the pair reversed
      std::u16string{u'a', char16_t{0xD83D}, u'b'},           // high before a letter
      std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDD29}},  // high twice
  };
  for (const std::u16string& text : bad) {
    EXPECT_FALSE(IsValidUtf16(text));
    EXPECT_THROW(Utf8FromUtf16(text), Exception);
  }
  EXPECT_TRUE(IsValidUtf16(u"a\U0001F529b"));
}

TEST(AsciiCaseFold, FoldsAsciiLettersOnly) {
  EXPECT_EQ(AsciiUpper(u"Sheet1 z@[`{"), u"SHEET1 Z@[`{");
  EXPECT_EQ(AsciiUpper(u"\u00E9\u03C9\u0436"), u"\u00E9\u03C9\u0436");  // é ω ж stay
  EXPECT_TRUE(EqualIgnoringAsciiCase(u"workBOOK", u"WORKbook"));
  EXPECT_FALSE(EqualIgnoringAsciiCase(u"\u00E9", u"\u00C9"));
  EXPECT_FALSE(EqualIgnoringAsciiCase(u"Book", u"Book1"));
  EXPECT_TRUE(EqualIgnoringAsciiCase(std::string_view("Workbook"), std::string_view("WORKBOOK")));
  EXPECT_FALSE(EqualIgnoringAsciiCase(std::string_view("Workbook"), std::string_view("Workboo")));
  // "@" and "`" lie one below "A" and "a": a fold by bit 0x20 would take them for one letter.
  EXPECT_FALSE(EqualIgnoringAsciiCase(std::string_view("@"), std::string_view("`")));
}

}  // namespace
}  // namespace arvelle::text
