// End-to-end runs of the arvelle-calc program, as a script would call it, and the rules of
// its command line checked case by case in process where a run per case would cost too much.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "command_line.h"
#include "core/format_settings.h"
#include "shell_run.h"

namespace {

using CalcRun = arvelle::test::ShellRun;
using arvelle::test::PrivateTempPath;

// Runs arvelle-calc with `arguments` (already shell-quoted) under `environment`.
CalcRun Calc(const std::string& arguments, const std::string& environment = "LC_ALL=C") {
  // `environment` may also carry env options such as "-C folder", which the dashes test below uses
  // to change the working directory.
  return arvelle::test::RunShell("env " + environment +
                                 " " ARVELLE_CALC_RUNNER " '" ARVELLE_CALC "' " + arguments);
}

// Every run prints this header first, including runs whose calculation fails.
const char* const kHeader = "Bolts\tAngle\tX Axis\tY Axis\tX^2\tY^2\tP [kN]\n";

TEST(ArvelleCalc, DefaultInputsPrintTheTableTheSumsAndTheSummaries) {
  // The defaults give 4 bolts 90 degrees apart on a 3000 mm circle: ΣX² = 2·1500² = 4500000, the
  // step is 360/4 = 90, and the arc is π·3000/4 = 2356.19.
  const CalcRun run = Calc("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::string(kHeader) +
                         "0\t0\t0\t1500\t0\t2250000\t-128.33\n"
                         "1\t90\t1500\t0\t2250000\t0\t-128.33\n"
                         "2\t180\t0\t-1500\t0\t2250000\t-41.67\n"
                         "3\t270\t-1500\t0\t2250000\t0\t-41.67\n"
                         "\n"
                         "\t\t\t\t4500000\t4500000\t\n"
                         "90\n"
                         "2356.19\n");
}

TEST(ArvelleCalc, AFailurePrintsWhatStaysAndTheReportOnStderr) {
  // With a single bolt, the one row keeps its position but has no force; the sums hold only Y²,
  // and the two summary lines stay empty.
  const CalcRun run = Calc("--bolts 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Invalid floating point operation.\n");
  EXPECT_EQ(run.out, std::string(kHeader) +
                         "0\t0\t0\t1500\t0\t2250000\t\n"
                         "\n"
                         "\t\t\t\t0\t2250000\t\n"
                         "\n"
                         "\n");
}

TEST(ArvelleCalc, FieldTextsAreTakenVerbatim) {
  // The leading blank is kept, and the message quotes the text exactly as it was given.
  const CalcRun run = Calc("--angle ' abc'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "' abc' is not a valid floating point value.\n");
  EXPECT_EQ(run.out, std::string(kHeader) + "\n\t\t\t\t\t\t\n\n\n");
}

TEST(ArvelleCalc, SeparatorOptionAndLocaleBothGiveTheComma) {
  // For 7 bolts the step is 360/7 = 51.43 and the arc is π·3000/7 = 1346.4, both printed with
  // commas.
  const CalcRun option = Calc("--bolts 7 --separator ,");
  EXPECT_EQ(option.status, 0);
  EXPECT_NE(option.out.find("1\t51,43\t1172,77\t935,21\t1375389,47\t874617,74\t-83,37\n"),
            std::string::npos)
      << option.out;
  EXPECT_NE(option.out.find("\n51,43\n1346,4\n"), std::string::npos);

  const CalcRun locale = Calc("--bolts 7", "LC_ALL=de_DE.UTF-8");
  // A comma in the locale's output is the sign that the locale exists; without it the comparison
  // would only test the C locale.
  if (locale.out.find("51,43") == std::string::npos) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  }
  EXPECT_EQ(locale.out, option.out);

  // Once the separator is a comma, a point is no longer a decimal mark, so "3000.5" is refused
  // with status 1.
  const CalcRun pointUnderComma = Calc("--diameter 3000.5 --separator ,");
  EXPECT_EQ(pointUnderComma.status, 1);
  EXPECT_EQ(pointUnderComma.err, "'3000.5' is not a valid floating point value.\n");
}

// One refused command line and the first line it must print on standard error.
struct BadCommandLine {
  const char* arguments;
  const char* message;  // the line before the usage
};

TEST(ArvelleCalc, BadOptionsGiveTheUsageAndStatusTwo) {
  // "--xls --help" shows that a workbook option does not take a following word that starts with
  // "--", and "--version --bolt 4" shows that --version does not hide a later unknown option.
  const BadCommandLine cases[] = {
      {"--bolt 4", "unknown option --bolt"},
      {"stray", "unknown option stray"},
      {"-h", "unknown option -h"},
      {"--", "unknown option --"},
      {"--bolts=5 --bolts 6", "--bolts is given more than once"},
      {"--xls a.xls --xls=b.xls", "--xls is given more than once"},
      {"--bolts", "--bolts needs a value"},
      {"--xls --help", "--xls needs a value"},
      {"--xls ''", "--xls needs a file name"},
      {"--help=yes", "--help takes no value"},
      {"--version=2", "--version takes no value"},
      {"--version --bolt 4", "unknown option --bolt"},
      {"--separator ,,", "--separator takes exactly one character"},
  };
  for (const auto& [arguments, message] : cases) {
    const CalcRun run = Calc(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    // The message must come first; the usage text follows it, and standard output stays empty.
    EXPECT_EQ(run.err.rfind(std::string("arvelle-calc: ") + message + "\n", 0), 0u)
        << arguments << ": " << run.err;
    EXPECT_NE(run.err.find("usage: arvelle-calc"), std::string::npos) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
  }
  // --help alone is not an error: the usage goes to standard output with status 0.
  const CalcRun help = Calc("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: arvelle-calc"), std::string::npos);
}

TEST(ArvelleCalc, VersionAnswersInsteadOfCalculating) {
  // --bolts 0 would otherwise fail with division by zero, and --xls would otherwise write a file.
  for (const char* arguments : {"--version", "--bolts 0 --version", "--version --xls=never.xls"}) {
    const CalcRun run = Calc(arguments);
    EXPECT_EQ(run.status, 0) << arguments;
    EXPECT_EQ(run.out, "Arvelle 2.0\n") << arguments;
    EXPECT_EQ(run.err, "") << arguments;
  }
  // The check is relative to the test's working directory, where a save of "never.xls" would land.
  EXPECT_NE(access("never.xls", F_OK), 0) << "--version saves nothing";
}

// A separator that a number text can hold already would change what the texts mean:
// "--separator 5" would read 1500 as 1.500 and print wrong forces with status 0.
TEST(ArvelleCalc, SeparatorsThatBelongToNumbersAreRefused) {
  // Digits, signs and exponent letters can belong to a number text; the quoted ones are blank or
  // control characters.
  for (const char* separator : {"5", "0", "+", "-", "e", "E", "' '", "'\t'", "'\x7f'", "'\u00a0'",
                                "'\u2009'", "'\u0085'"}) {
    const CalcRun run = Calc(std::string("--separator ") + separator);
    EXPECT_EQ(run.status, 2) << separator;
    EXPECT_EQ(run.err.rfind("arvelle-calc: --separator cannot be", 0), 0u)
        << separator << ": " << run.err;
    EXPECT_EQ(run.out, "") << separator;
  }
  // These characters cannot occur in a number text, so each is accepted with status 0.
  for (const char* separator : {"'\u00b7'", "'\u066b'", "/"}) {
    const CalcRun run = Calc(std::string("--separator ") + separator);
    EXPECT_EQ(run.status, 0) << separator << ": " << run.err;
  }
}

// Every white-space character of Unicode is refused, in process: the program refuses them
// the same way, as the runs above show for some.
TEST(CommandLineSeparator, RefusesEveryBlank) {
  // All of these are BMP code points, so char16_t holds each of them.
  std::vector<char16_t> blanks = {u'\t',  u'\n',  u'\v',  u'\f',  u'\r',  u' ',   0x0085,
                                  0x00A0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  // Adds U+2000 through U+200A inclusive, eleven code points.
  for (char16_t c = 0x2000; c <= 0x200A; ++c) blanks.push_back(c);  // to U+200A HAIR SPACE
  for (const char16_t blank : blanks) {
    // The separator is passed to the parser as its UTF-8 text, as it would arrive on a command
    // line.
    const std::string text = arvelle::SeparatorUtf8(blank);
    EXPECT_THROW(arvelle::calc::ParseCommandLine({"--separator", text}), arvelle::calc::UsageError)
        << std::hex << static_cast<int>(blank);
  }
  // An accepted separator is stored as the single UTF-16 code unit it was given as.
  EXPECT_EQ(arvelle::calc::ParseCommandLine({"--separator", "\u066B"}).separator, u'\u066B');
}

// Values may be joined to their option with "="; a number text may start with "--", a
// workbook name only when joined, so that a forgotten name never becomes a file "--help".
TEST(ArvelleCalc, JoinedValuesAndTextsThatLookLikeOptions) {
  const CalcRun joined = Calc("--bolts=7 --separator=,");
  EXPECT_EQ(joined.status, 0) << joined.err;
  // The joined form must print exactly what the spaced form prints.
  EXPECT_EQ(joined.out, Calc("--bolts 7 --separator ,").out);

  // --force takes "--5" as its value, so the failure comes from the number check, with status 1,
  // not from the usage check.
  const CalcRun dashes = Calc("--force --5");
  EXPECT_EQ(dashes.status, 1);
  EXPECT_EQ(dashes.err, "'--5' is not a valid floating point value.\n");

  // Run in a folder of its own, so that the name really starts with "--".
  std::string folder = testing::TempDir() + "arvelle_calc_dashes_XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so `folder` then names the created folder.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  // env -C runs the program inside `folder`, so the relative name "--named.xls" is created there.
  const CalcRun named = Calc("--xls=--named.xls", "-C '" + folder + "' LC_ALL=C");
  EXPECT_EQ(named.status, 0) << named.err;
  const std::string path = folder + "/--named.xls";
  EXPECT_EQ(access(path.c_str(), F_OK), 0);
  // The cleanup removes the file before the folder, because rmdir only removes an empty folder.
  std::remove(path.c_str());
  rmdir(folder.c_str());
}

TEST(ArvelleCalc, TooManyBoltsStopsAfterReadingTheInputs) {
  // 65537 is one above the limit; the check runs after the inputs are read and before any row, so
  // only the header and empty sum lines are printed.
  const CalcRun run = Calc("--bolts 65537");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "The number of bolts must not exceed 65536.\n");
  EXPECT_EQ(run.out, std::string(kHeader) + "\n\t\t\t\t\t\t\n\n\n");

  // The start angle is read last; a bad one is reported before the number of bolts.
  const CalcRun badAngle = Calc("--bolts 65537 --angle abc");
  EXPECT_EQ(badAngle.status, 1);
  EXPECT_EQ(badAngle.err, "'abc' is not a valid floating point value.\n");
}

// The cells of a workbook as python3-xlrd reads them: "row col type value" lines.
std::string WorkbookCells(const std::string& path) {
  // awk keeps only the number cells and prints their row, column and value separated by spaces.
  const std::string command = "/usr/bin/python3 '" ARVELLE_READ_WORKBOOK "' '" + path +
                              "' | awk -F'\t' '$1 == \"cell\" && $4 == \"number\" "
                              "{ print $2, $3, $5 }'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  // If the pipe cannot be opened, the empty result makes the callers' find checks fail.
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(ArvelleCalc, XlsWritesTheTableAsSaveDoes) {
  const std::string path = PrivateTempPath("arvelle_calc_default.xls");
  // Removing the file first means a workbook from an earlier run cannot make the checks pass.
  std::remove(path.c_str());
  const CalcRun run = Calc("--xls '" + path + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string cells = WorkbookCells(path);
  // Bolt 0 on sheet row 1: angle, X, Y, X^2, Y^2, P as numbers.
  EXPECT_NE(cells.find("0 0 0.0\n0 1 0.0\n0 2 1500.0\n0 3 0.0\n0 4 2250000.0\n0 5 -128.33\n"),
            std::string::npos)
      << cells;
  // Bolt 3 is the last bolt of the default case, in row 3, with its force in column 5.
  EXPECT_NE(cells.find("3 5 -41.67\n"), std::string::npos) << cells;
  // No line may start with row 4, since four bolts fill rows 0 to 3.
  EXPECT_EQ(cells.find("\n4 "), std::string::npos) << "rows below the last bolt are blank";
  std::remove(path.c_str());
}

TEST(ArvelleCalc, XlsWritesNothingWhenTheCalculationFails) {
  const std::string path = PrivateTempPath("arvelle_calc_failed.xls");
  std::remove(path.c_str());
  // Zero bolts fail with division by zero before anything is saved.
  const CalcRun run = Calc("--bolts 0 --xls '" + path + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Floating point division by zero.\n");
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "no file may be left";
}

TEST(ArvelleCalc, XlsReportsAFileThatCannotBeCreated) {
  const CalcRun run = Calc("--xls /nonexistent-folder/results.xls");
  EXPECT_EQ(run.status, 1);
  // The message starts with the quoted path and a full stop, and the system's reason follows.
  EXPECT_EQ(run.err.rfind("Cannot create file \"/nonexistent-folder/results.xls\". ", 0), 0u)
      << run.err;
}

// --batch: the arguments of a line, and every case run as a process of its own would run it.
TEST(BatchArguments, SplitAtTabsAndUndoTheEscapes) {
  const struct {
    const char* line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"", {}},
      {"--bolts\t7", {"--bolts", "7"}},
      {"--angle\t", {"--angle", ""}},
      {"--angle\t abc \t--xls=a b.xls", {"--angle", " abc ", "--xls=a b.xls"}},
      {"--angle\ta\\tb\\nc\\rd", {"--angle", "a\tb\nc\rd"}},
      {"--xls\tC:\\\\x\\\\y.xls", {"--xls", "C:\\x\\y.xls"}},
      {"--separator\t\xC3\xB7", {"--separator", "\xC3\xB7"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(arvelle::calc::BatchArguments(c.line), c.arguments) << c.line;
  // A lone backslash, an unknown escape and a backslash at the end of the line are each refused as
  // usage errors.
  for (const char* bad : {"\\", "a\\x", "--bolts\t7\\"}) {
    EXPECT_THROW(arvelle::calc::BatchArguments(bad), arvelle::calc::UsageError) << bad;
  }
}

// One case's output read back from a batch run; `book` is empty when the frame's header gives a
// negative workbook size.
struct Frame {
  CalcRun run;
  std::optional<std::string> book;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs arvelle-calc --batch on `input`, returning its frames; `status` gets its exit status.
std::vector<Frame> Batch(const std::string& input, int& status) {
  const std::string inFile = PrivateTempPath("arvelle_calc_batch_in");
  // The temporary object writes `input` and closes the file at the end of this statement, before
  // the program reads it.
  std::ofstream(inFile, std::ios::binary) << input;
  // The input file is redirected to standard input, so the program reads its cases from there.
  const CalcRun run = Calc("--batch <'" + inFile + "'");
  std::remove(inFile.c_str());
  status = run.status;
  std::vector<Frame> frames;
  std::istringstream out(run.out);
  std::string word;
  // Each frame is a header line "case status outSize errSize bookSize", followed by exactly that
  // many raw bytes of output, errors and workbook.
  while (out >> word) {
    if (word != "case") {
      ADD_FAILURE() << "no frame header: " << word;
      break;
    }
    long long code = 0, outSize = 0, errSize = 0, bookSize = 0;
    out >> code >> outSize >> errSize >> bookSize;
    // Skips the single line feed, so the sized reads start at the first payload byte.
    out.get();  // the header's line feed
    Frame frame;
    frame.run.status = static_cast<int>(code);
    frame.run.out.resize(static_cast<std::size_t>(outSize));
    frame.run.err.resize(static_cast<std::size_t>(errSize));
    out.read(frame.run.out.data(), outSize);
    out.read(frame.run.err.data(), errSize);
    // A negative size means the case saved no workbook, which is different from an empty one.
    if (bookSize >= 0) {
      frame.book.emplace(static_cast<std::size_t>(bookSize), '\0');
      out.read(frame.book->data(), bookSize);
    }
    frames.push_back(frame);
  }
  return frames;
}

// Each argument is put into single quotes and each quote inside becomes '\'' ; for example, it's
// becomes 'it'\''s', with a blank before it.
std::string ShellQuoted(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    line += " '";
    for (char c : argument) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  return line;
}

// Escapes backslash, tab and line feed so that BatchArguments gives the arguments back unchanged.
std::string BatchLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += '\t';
    for (char c : arguments[i]) {
      line += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : std::string(1, c);
    }
  }
  return line + "\n";
}

// A sequence in which what one case leaves behind (a separator, a failure, a save) would
// show in the next if the batch let it through.
TEST(ArvelleCalc, BatchRunsEachCaseAsItsOwnProcessWould) {
  const std::string batchBook = PrivateTempPath("arvelle_calc_batch.xls");
  const std::string aloneBook = PrivateTempPath("arvelle_calc_alone.xls");
  std::remove(batchBook.c_str());
  std::remove(aloneBook.c_str());
  // The order matters: a case with a comma separator is followed by one without, a failure by a
  // valid case, and a save by later saves, so anything carried from one case to the next would
  // show.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--separator", ",", "--diameter", "3000,5", "--bolts", "7"},
      {"--diameter", "3000,5"},
      {"--bolts", "0"},
      {"--bolts=5"},
      {"--bolt", "4"},
      {"--angle", "a\tb\\c"},
      {"--help"},
      {"--version"},
      {"--xls", "BOOK"},
      {"--bolts", "0", "--xls", "BOOK"},
      {"--separator", ",", "--xls=BOOK"},
      {"--xls", "/nonexistent-folder/results.xls"},
  };
  // Puts a real path in place of a trailing "BOOK", which also covers the joined form
  // "--xls=BOOK".
  const auto withBook = [](std::vector<std::string> arguments, const std::string& book) {
    for (std::string& argument : arguments) {
      if (argument.ends_with("BOOK")) argument.replace(argument.size() - 4, 4, book);
    }
    return arguments;
  };
  std::string input;
  for (const auto& arguments : cases) input += BatchLine(withBook(arguments, batchBook));
  int status = -1;
  const std::vector<Frame> frames = Batch(input, status);
  EXPECT_EQ(status, 0);
  // The loop below indexes the frames, so a wrong count stops the test here.
  ASSERT_EQ(frames.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<std::string> arguments = withBook(cases[i], aloneBook);
    // Each case is run again as its own process, saving to a separate file, for comparison.
    const CalcRun alone = Calc(ShellQuoted(arguments));
    // `shown` quotes the cases before the paths are put in, so "BOOK" still marks the cases that
    // save.
    const std::string shown = ShellQuoted(cases[i]);
    EXPECT_EQ(frames[i].run.status, alone.status) << shown;
    EXPECT_EQ(frames[i].run.out, alone.out) << shown;
    EXPECT_EQ(frames[i].run.err, alone.err) << shown;
    const bool saves = shown.find("BOOK") != std::string::npos;
    EXPECT_EQ(frames[i].book.has_value(), saves) << shown;
    if (saves && frames[i].book) {
      EXPECT_EQ(*frames[i].book, FileText(aloneBook)) << shown;
    }
  }
  // Index 9 is the plain "--xls BOOK" case.
  EXPECT_GT(frames[9].book.value_or("").size(), 0u) << "the first save writes a workbook";
  // Index 12 names a file in a folder that does not exist.
  EXPECT_EQ(frames[12].book, std::nullopt) << "a file that cannot be created has no bytes";
  std::remove(batchBook.c_str());
  std::remove(aloneBook.c_str());
}

// --batch stands alone: a line does not start a batch of its own, nor does it join options.
TEST(ArvelleCalc, BatchStopsAtALineItCannotRead) {
  int status = -1;
  const std::vector<Frame> frames =
      Batch("--bolts\t7\n--batch\n--batch\t--bolts\t7\n--angle\t1\\x\n--bolts\t8\n", status);
  EXPECT_EQ(status, 2);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].run.status, 0);
  for (int i : {1, 2}) {
    EXPECT_EQ(frames[i].run.status, 2);
    EXPECT_EQ(frames[i].run.err.rfind("arvelle-calc: unknown option --batch\n", 0), 0u)
        << frames[i].run.err;
  }
  // --batch combined with other options is a usage error.
  EXPECT_EQ(Calc("--batch --bolts 7 </dev/null").status, 2);
}

}  // namespace
