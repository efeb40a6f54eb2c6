#pragma once
// The one UTF-8 ⇄ UTF-16 codec of the program, and the one ASCII case fold. Strict: a text
// is UTF-8 only in its shortest form, without encoded surrogates, at most U+10FFFF, with
// every sequence complete; UTF-16 only with every surrogate in a pair. The core keeps its
// texts in UTF-8, the workbook stores UTF-16, so both the core and the export use it.
#include <cstddef>
#include <string>
#include <string_view>

namespace arvelle::text {

// The character at the start of `utf8`: its code point and the number of bytes it takes.
// `length` is 0 when those bytes are no UTF-8 character (an overlong form such as C0 80, an
// encoded surrogate such as ED A0 80, a value above U+10FFFF such as F4 90 80 80, a sequence
// cut short, a lone continuation byte, a byte never used in UTF-8) or `utf8` is empty.
struct DecodedCharacter {
  char32_t codePoint = 0;
  std::size_t length = 0;
};
DecodedCharacter DecodeUtf8(std::string_view utf8);

// `utf8` as UTF-16, characters beyond U+FFFF as surrogate pairs. Throws arvelle::Exception
// "The text is not valid UTF-8" for any byte that DecodeUtf8 refuses.
std::u16string Utf16FromUtf8(std::string_view utf8);

// True when every surrogate in `utf16` is part of a pair, high then low.
bool IsValidUtf16(std::u16string_view utf16);

// `utf16` as UTF-8. Throws arvelle::Exception "The text is not valid UTF-16" for a
// surrogate out of its pair (callers that word their own message check IsValidUtf16 first).
std::string Utf8FromUtf16(std::u16string_view utf16);

// Appends the UTF-8 bytes of `codePoint` (below 0x110000) to `out`. A lone surrogate is
// written in the three-byte form, as a single UTF-16 code unit maps to it.
void AppendUtf8(std::string& out, char32_t codePoint);

// The one case fold of names that spreadsheet programs and compound documents compare
// "ignoring case": ASCII letters a to z as A to Z, every other code unit as it is.
char16_t AsciiUpper(char16_t c);
std::u16string AsciiUpper(std::u16string_view text);
bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace arvelle::text
