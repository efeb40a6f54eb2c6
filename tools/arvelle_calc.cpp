// arvelle-calc: the pitch-circle calculation without a window, for scripting and for
// checking the calculation from outside. Prints the results table, the sum row and the
// two summary texts as the main window would show them after "Calculations".
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "arvelle/version.h"
#include "batch.h"
#include "command_line.h"
#include "console.h"
#include "core/calculation.h"
#include "core/error_report.h"
#include "core/floating_point.h"
#include "core/format_settings.h"
#include "export/xls_export.h"
#include "sheet_pdf_output.h"

namespace {

// Printed to stdout for --help, and to stderr after a UsageError's message.
constexpr std::string_view kUsage =
    "usage: arvelle-calc [--diameter TEXT] [--bolts TEXT] [--angle TEXT] [--force TEXT]\n"
    "                    [--mx TEXT] [--my TEXT] [--separator CHAR] [--xls FILE]\n"
    "                    [--pdf FILE]\n"
    "       (each option at most once, as --name VALUE or --name=VALUE)\n"
    "       arvelle-calc --help | --version | --batch\n"
    "\n"
    "Runs the pitch-circle calculation on the six input texts (each taken verbatim, as\n"
    "typed into the window; defaults 3000, 4, 0, -340, 130, 130) and prints the results\n"
    "table, an empty line, the sum row, and the degrees and distance between bolts.\n"
    "Cells are separated by one TAB. --separator sets the decimal separator (not a\n"
    "digit, sign, \"e\", \"E\", blank or control character); without it the user's\n"
    "locale decides. --xls saves the table into the workbook FILE as the window's\n"
    "\"Save\" does (a new workbook, or a sheet added to an existing one), only when the\n"
    "calculation succeeded; a FILE whose name starts with \"--\" is given as --xls=FILE.\n"
    "--pdf writes the calculation sheet (inputs, method, governing bolts, bolt plan and\n"
    "the whole table) into the PDF file FILE, replacing one that is there, only when the\n"
    "calculation succeeded; builds without Qt (Windows, aarch64) refuse it with status 2.\n"
    "--version prints the version. Exit status: 0 done, 1 the calculation or a save\n"
    "failed (the message goes to stderr), 2 bad options.\n"
    "--batch, a testing aid, reads one command line per input line (arguments\n"
    "separated by TAB) and runs each as above, writing each run's status, output and\n"
    "workbook in frames (see arvelle-calc(1)).\n";

// Every column is written, even an empty cell, so each line carries ColCount() - 1 TABs and the
// columns stay aligned.
void PrintRow(const arvelle::StringGrid& grid, int row) {
  for (int col = 0; col < grid.ColCount(); ++col) {
    if (col > 0) std::cout << '\t';
    std::cout << grid.GetCellEx(col, row);
  }
  std::cout << '\n';
}

void PrintState(const arvelle::PitchCircleModel& model) {
  const arvelle::StringGrid& table = model.AdvStringGrid1;
  // Trailing rows whose cells are all empty are cut off; row 0 is always printed. With 10 rows and
  // the last filled cell in row 4, rows 0 to 4 are printed.
  int lastRow = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int col = 0; col < table.ColCount(); ++col) {
      if (!table.GetCellEx(col, row).empty()) lastRow = row;
    }
  }
  for (int row = 0; row <= lastRow; ++row) PrintRow(table, row);
  std::cout << '\n';
  // Only row 0 of AdvStringGrid2 is printed as the sum row.
  PrintRow(model.AdvStringGrid2, 0);
  std::cout << model.Edit1 << '\n' << model.Edit2 << '\n';
}

// One run of the program on its arguments: the calculation, its output and the save.
int RunOnce(const std::vector<std::string>& arguments) {
  arvelle::calc::CommandLine options;
  try {
    options = arvelle::calc::ParseCommandLine(arguments);
  } catch (const arvelle::calc::UsageError& error) {
    // Status 2 covers every error caught here, before anything is calculated or written.
    std::cerr << "arvelle-calc: " << error.what() << "\n" << kUsage;
    return 2;
  }
  // --help is checked first, so with both --help and --version only the usage is printed.
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << arvelle::kVersionText << '\n';
    return 0;
  }
  // Checked before the calculation, so a build that cannot write the PDF prints no table and exits
  // with 2.
  if (options.pdf && !arvelle::calc::CanWriteSheetPdf()) {
    std::cerr << "arvelle-calc: --pdf is not available: this build has no Qt to paint the "
                 "calculation sheet\n";
    return 2;
  }

  arvelle::SetFloatingPointConfiguration();
  // Reassigned on every run, so in batch mode one case's --separator does not carry over into the
  // next.
  arvelle::FormatSettings = arvelle::FormatSettingsFromUserLocale();
  if (options.separator) arvelle::FormatSettings.DecimalSeparator = *options.separator;

  arvelle::PitchCircleModel model;
  model.inputs = options.inputs;
  model.FormCreate();
  std::exception_ptr failure;
  const auto calculatedAt = std::chrono::system_clock::now();  // the sheet's date and time
  try {
    // Any exception is kept, not rethrown, so the table is still printed as it stands after a
    // failed calculation.
    model.BitBtn2Click();
  } catch (...) {
    failure = std::current_exception();
  }
  PrintState(model);
  // Flushing stdout first means the table is written out before any error message reaches stderr.
  std::cout.flush();
  // The workbook is saved only after a successful calculation, and the PDF only after the workbook
  // step (if any) succeeded. The first failure therefore skips everything after it.
  if (!failure && options.workbook) {
    try {
      arvelle::XLSExport(model.AdvStringGrid1, arvelle::MainWindowGridLook(), *options.workbook, "",
                         -1, 1, arvelle::InsertInSheet::Clear);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (!failure && options.pdf) {
    try {
      arvelle::calc::WriteSheetPdf(model, calculatedAt, *options.pdf);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    // Only the first failure is reported; it is given status 1.
    std::cerr << arvelle::ReportText(failure) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Switched before anything is read or written, so no byte passes through text mode.
  arvelle::calc::UseBinaryStandardStreams();
  const std::vector<std::string> arguments = arvelle::calc::Utf8Arguments(argc, argv);
  // Alone, since each of its lines brings a command line of its own.
  if (arguments == std::vector<std::string>{"--batch"}) {
    return arvelle::calc::RunBatch(std::cin, std::cout, RunOnce);
  }
  return RunOnce(arguments);
}
