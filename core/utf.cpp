/*
 * Converts text between UTF-8 and UTF-16, and uppercases or compares it ignoring only ASCII case.
 * DecodeUtf8 reads one code point from the front of its input, and a zero length means the input
 * there is malformed or empty. Utf16FromUtf8 steps through the input with it. Utf8FromUtf16 checks
 * its whole input with IsValidUtf16 before converting any of it.
 */
#include "core/utf.h"

#include <algorithm>

#include "core/errors.h"

namespace arvelle::text {
namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

DecodedCharacter DecodeUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  // C0 and C1 could only start overlong forms, F5 to FF only values above U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, code = lead & 0x07u;
  else
    return {};
  // A sequence cut off by the end of the input is rejected instead of being read past it.
  if (utf8.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return {};
    // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Indexed by length, kLeast holds the smallest code point that needs that many bytes, so
  // overlong forms such as E0 80 80 fail here; F4 90 80 80 fails for lying above U+10FFFF.
  if (code < kLeast[length] || code > 0x10FFFF || IsSurrogate(code)) return {};
  return {code, length};
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string result;
  // UTF-16 never needs more units than UTF-8 has bytes, since only four-byte sequences become two
  // units.
  result.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const DecodedCharacter c = DecodeUtf8(utf8.substr(at));
    if (c.length == 0) throw Exception("The text is not valid UTF-8");
    if (c.codePoint >= 0x10000) {
      // U+1F600 gives offset 0xF600, so the pair is 0xD83D then 0xDE00.
      const char32_t offset = c.codePoint - 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(c.codePoint));
    }
    at += c.length;
  }
  return result;
}

bool IsValidUtf16(std::u16string_view utf16) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    // A valid pair is stepped over as a whole; any other surrogate, whether lone, reversed or
    // last, fails.
    if (IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1]))
      ++i;
    else if (IsSurrogate(utf16[i]))
      return false;
  }
  return true;
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
  // Validating first lets the pairing below read utf16[i + 1] without a bounds check.
  if (!IsValidUtf16(utf16)) throw Exception("The text is not valid UTF-16");
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t c = utf16[i];
    if (IsHighSurrogate(c)) {
      // Reverses the split: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (char32_t{utf16[i + 1]} - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  const auto byte = [&out](char32_t v) { out.push_back(static_cast<char>(v)); };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | (codePoint >> 6));
    byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    byte(0xE0 | (codePoint >> 12));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  } else {
    byte(0xF0 | (codePoint >> 18));
    byte(0x80 | ((codePoint >> 12) & 0x3F));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  }
}

char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::u16string AsciiUpper(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) c = AsciiUpper(c);
  return upper;
}

bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Casting to unsigned char keeps bytes from 0x80 up at 0x80 to 0xFF, outside a to z, so they
    // compare unchanged.
    return AsciiUpper(static_cast<unsigned char>(x)) == AsciiUpper(static_cast<unsigned char>(y));
  });
}

}  // namespace arvelle::text
