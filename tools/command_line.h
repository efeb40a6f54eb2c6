#pragma once
// The command line of arvelle-calc: the six input texts, the decimal separator and the
// workbook and the calculation sheet to save into.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/calculation.h"

namespace arvelle::calc {

struct CommandLine {
  bool help = false;
  bool version = false;
  InputTexts inputs;
  std::optional<char16_t> separator;
  std::optional<std::string> workbook;
  std::optional<std::string> pdf;  // the calculation sheet's file
};

// A command line that cannot be carried out; the message names what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options are "--name value" or "--name=value", each at most once. An input text is taken
// verbatim, whatever it starts with, since a field takes any text; a file's name (--xls,
// --pdf) is not taken from a word that starts with "--" (that is the next option,
// forgotten value) unless it is given as "--xls=NAME". Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace arvelle::calc
