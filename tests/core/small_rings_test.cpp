// Rings of up to 99 bolts keep the results they had before larger rings got their own
// layout rule: the calculation, run here as arvelle-calc runs it, must print byte for byte
// what tests/data/calc/small_rings.txt stored from arvelle-calc (tests/data/make/small_rings.sh).
#include <gtest/gtest.h>

#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculation.h"
#include "core/error_report.h"
#include "separator_guard.h"
#include "small_rings_data.h"

namespace arvelle {
namespace {

struct StoredRun {
  std::string arguments;  // "--bolts 7 --angle 5": options and values, one word each
  std::string output;     // the standard output
  std::string exitLine;   // "exit STATUS" and the message on standard error, if any
};

std::vector<StoredRun> ReadStoredRuns(std::string_view text) {
  std::vector<StoredRun> runs;
  std::istringstream lines{std::string(text)};
  std::string line;
  bool inOutput = false;
  while (std::getline(lines, line)) {
    if (line.rfind("@@ ", 0) == 0) {
      if (!inOutput) {
        runs.push_back({line.substr(3), "", ""});
      } else {
        runs.back().exitLine = line.substr(3);
      }
      inOutput = !inOutput;
    } else if (inOutput) {
      runs.back().output += line + "\n";
    }
  }
  return runs;
}

void PrintRow(std::ostream& out, const StringGrid& grid, int row) {
  for (int col = 0; col < grid.ColCount(); ++col)
    out << (col > 0 ? "\t" : "") << grid.GetCellEx(col, row);
  out << '\n';
}

// What arvelle-calc prints for `arguments`, and its exit line.
std::pair<std::string, std::string> RunAsCalc(const std::string& arguments) {
  PitchCircleModel model;
  char16_t separator = u'.';
  std::istringstream words(arguments);
  std::string option, value;
  while (words >> option >> value) {
    if (option == "--diameter")
      model.inputs.D_Edit = value;
    else if (option == "--bolts")
      model.inputs.n_Edit = value;
    else if (option == "--angle")
      model.inputs.alpha_Edit = value;
    else if (option == "--force")
      model.inputs.Nforce_Edit = value;
    else if (option == "--mx")
      model.inputs.Mx_Edit = value;
    else if (option == "--my")
      model.inputs.My_Edit = value;
    else if (option == "--separator" && value.size() == 1)
      separator = static_cast<char16_t>(value[0]);
    else
      ADD_FAILURE() << "unknown stored option " << option << " " << value;
  }
  test::SeparatorGuard guard(separator, u',');
  model.FormCreate();
  std::string message;
  bool failed = false;
  try {
    model.BitBtn2Click();
  } catch (...) {
    failed = true;
    message = ReportText(std::current_exception());
  }
  std::ostringstream out;
  const StringGrid& table = model.AdvStringGrid1;
  int lastRow = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int col = 0; col < table.ColCount(); ++col) {
      if (!table.GetCellEx(col, row).empty()) lastRow = row;
    }
  }
  for (int row = 0; row <= lastRow; ++row) PrintRow(out, table, row);
  out << '\n';
  PrintRow(out, model.AdvStringGrid2, 0);
  out << model.Edit1 << '\n' << model.Edit2 << '\n';
  return {out.str(),
          std::string("exit ") + (failed ? "1" : "0") + (message.empty() ? "" : " " + message)};
}

TEST(SmallRings, PrintTheStoredOutputByteForByte) {
  const std::vector<StoredRun> runs = ReadStoredRuns(
      std::string_view(reinterpret_cast<const char*>(kSmallRingsBytes), sizeof kSmallRingsBytes));
  ASSERT_GE(runs.size(), 10u) << "the stored runs could not be read";
  for (const StoredRun& stored : runs) {
    const auto [output, exitLine] = RunAsCalc(stored.arguments);
    EXPECT_EQ(output, stored.output) << stored.arguments;
    EXPECT_EQ(exitLine, stored.exitLine) << stored.arguments;
  }
}

}  // namespace
}  // namespace arvelle
