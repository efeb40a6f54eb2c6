/*
 * Parses arvelle-calc's arguments in one pass. Each word is split at its first '=' when it starts
 * with "--". The name is then checked against the six input fields and --xls, --pdf, --separator,
 * --help and --version, and a repeated name is rejected. Finally the value is stored in the
 * CommandLine. The separator value must decode to one UTF-16 character that CanSeparateDecimals
 * accepts. Every problem is thrown as UsageError.
 */
#include "command_line.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "core/format_settings.h"

namespace arvelle::calc {
namespace {

// A decimal separator has to stand apart from everything else a number text can hold:
// digits, signs, the exponent letter and the blanks around a field, or the reading of a
// text would change its meaning ("--separator 5" would turn 1500 into 1.500).
bool CanSeparateDecimals(char16_t c) {
  const bool asciiDigit = c >= u'0' && c <= u'9';
  const bool numberSign = c == u'+' || c == u'-' || c == u'e' || c == u'E';
  // Covers the C0 controls, DEL and the C1 range 0x80–0x9F.
  const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
  // The white space of Unicode: the blanks a text may carry around its digits.
  const bool blank = c == u' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                     c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
  return !asciiDigit && !numberSign && !control && !blank;
}

char16_t ParseSeparator(const std::string& value) {
  // An empty value or more than one character gives nullopt.
  const std::optional<char16_t> separator = SeparatorFromUtf8(value);
  if (!separator) throw UsageError("--separator takes exactly one character");
  if (!CanSeparateDecimals(*separator)) {
    throw UsageError(
        "--separator cannot be a digit, a sign, \"e\", \"E\", a blank or a "
        "control character");
  }
  return *separator;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  // Maps each input option to the InputTexts string it fills, so one lookup serves all six.
  const std::pair<std::string_view, std::string*> fields[] = {
      {"--diameter", &line.inputs.D_Edit},  {"--bolts", &line.inputs.n_Edit},
      {"--angle", &line.inputs.alpha_Edit}, {"--force", &line.inputs.Nforce_Edit},
      {"--mx", &line.inputs.Mx_Edit},       {"--my", &line.inputs.My_Edit},
  };
  // Names are recorded after the '=' split, so "--mx 1 --mx=2" counts as --mx twice and is
  // refused.
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::size_t equals = argument.find('=');
    // A word not starting with "--", such as "5" or "x=1", is taken whole as a name and rejected
    // as unknown.
    const bool joined = argument.starts_with("--") && equals != std::string::npos;
    // Splits at the first '=', so "--diameter=a=b" gives the value "a=b".
    const std::string name = joined ? argument.substr(0, equals) : argument;

    const auto field = std::find_if(std::begin(fields), std::end(fields),
                                    [&](const auto& f) { return f.first == name; });
    const bool flag = name == "--help" || name == "--version";
    const bool known = field != std::end(fields) || name == "--xls" || name == "--pdf" ||
                       name == "--separator" || flag;
    if (!known) throw UsageError("unknown option " + name);
    if (!seen.insert(name).second) throw UsageError(name + " is given more than once");

    if (flag) {
      // "--help=" is refused even with an empty value.
      if (joined) throw UsageError(name + " takes no value");
      (name == "--help" ? line.help : line.version) = true;
      continue;
    }
    std::string value;
    if (joined) {
      value = argument.substr(equals + 1);
    } else {
      const bool anyText = field != std::end(fields);
      // An input field takes the next word even when it starts with "--": "--force --mx" sets the
      // force text to "--mx". --xls, --pdf and --separator refuse such a word.
      if (i + 1 >= arguments.size() || (!anyText && arguments[i + 1].starts_with("--"))) {
        throw UsageError(name + " needs a value");
      }
      value = arguments[++i];
    }
    if (field != std::end(fields)) {
      *field->second = std::move(value);
    } else if (name == "--xls") {
      // "--xls=" passes the value check above but leaves an empty name, which is refused here.
      if (value.empty()) throw UsageError("--xls needs a file name");
      line.workbook = std::move(value);
    } else if (name == "--pdf") {
      if (value.empty()) throw UsageError("--pdf needs a file name");
      line.pdf = std::move(value);
    } else {
      line.separator = ParseSeparator(value);
    }
  }
  return line;
}

}  // namespace arvelle::calc
