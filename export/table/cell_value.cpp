#include "cell_value.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

namespace arvelle::xls::table {
namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

// Steps over a run of digits from `at`; false when there is none.
bool SkipDigits(std::string_view text, std::size_t& at) {
  const std::size_t from = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > from;
}

// Where the parts of a number text are: the position of its decimal separator (npos
// without one) and whether it has an exponent.
struct NumberShape {
  std::size_t separatorAt = std::string_view::npos;
  bool exponent = false;
};

// The shape of `text` when it is an optional "-", digits, optionally `separator` and
// digits, optionally "E" or "e", an optional sign and digits; std::nullopt otherwise.
std::optional<NumberShape> ShapeOfNumber(std::string_view text, std::string_view separator) {
  NumberShape shape;
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  if (!SkipDigits(text, at)) return std::nullopt;
  if (!separator.empty() && text.substr(at).starts_with(separator)) {
    shape.separatorAt = at;
    at += separator.size();
    if (!SkipDigits(text, at)) return std::nullopt;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    shape.exponent = true;
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!SkipDigits(text, at)) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return shape;
}

// The nearest double to a number text of that shape, which std::from_chars reads as it is
// once its decimal separator is a point; std::nullopt beyond the double range.
std::optional<double> ValueOfNumber(std::string_view text, std::string_view separator,
                                    const NumberShape& shape) {
  // Kept from call to call: a table's worth of cells reuses one buffer.
  thread_local std::string spelled;
  if (shape.separatorAt != std::string_view::npos && separator != ".") {
    spelled.assign(text.substr(0, shape.separatorAt));
    spelled += '.';
    spelled.append(text.substr(shape.separatorAt + separator.size()));
    text = spelled;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

CellValue CellValueOfText(std::string_view text, std::string_view decimalSeparator) {
  text = Trimmed(text);
  if (text.empty()) return BlankValue{};
  if (const auto shape = ShapeOfNumber(text, decimalSeparator))
    if (const auto value = ValueOfNumber(text, decimalSeparator, *shape))
      return NumberValue{*value, shape->exponent};
  return TextValue{std::string(text)};
}

}  // namespace arvelle::xls::table
