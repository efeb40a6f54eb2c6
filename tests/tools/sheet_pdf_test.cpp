// arvelle-calc --pdf: the calculation sheet read back by a PDF reader we did not write
// (poppler's pdftotext, pdfinfo and pdffonts). Each PDF is made once for all the checks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell_run.h"

namespace {

using Outcome = arvelle::test::ShellRun;
using arvelle::test::PrivateTempPath;
using arvelle::test::RunShell;

Outcome Calc(const std::string& arguments, const std::string& environment = "LC_ALL=C",
             const std::string& prefix = "") {
  // `prefix` comes before env, so a command that changes the user can wrap the whole run.
  return RunShell(prefix + " env " + environment + " " ARVELLE_CALC_RUNNER " '" ARVELLE_CALC "' " +
                  arguments);
}

#if ARVELLE_CALC_WRITES_PDF

// A final line feed does not add an empty last line, because getline stops at the end of the text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line with its runs of blanks (and TABs) made one space and its ends trimmed, so that a
// table row printed by arvelle-calc and the same row laid out on the page compare equal.
std::string Collapsed(const std::string& line) {
  std::string out;
  for (const char c : line) {
    const bool blank = c == ' ' || c == '\t' || c == '\f';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  // A text shorter than the prefix compares unequal, so it is not counted as a match.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// One calculation's PDF with what poppler reads from it, and the table arvelle-calc printed.
struct Sheet {
  std::string path;
  Outcome calc;
  std::vector<std::string> text;  // pdftotext -layout, lines collapsed
  std::string info;               // pdfinfo
  std::string fonts;              // pdffonts
};

class SheetPdf : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Both objects live from SetUpTestSuite until TearDownTestSuite deletes them.
    folder_ = new std::string(testing::TempDir() + "sheet_pdf_XXXXXX");
    ASSERT_NE(mkdtemp(folder_->data()), nullptr);
    sheets_ = new std::map<std::string, Sheet>;
    const std::pair<const char*, const char*> runs[] = {
        {"default", ""},
        {"7", "--bolts 7"},
        {"99", "--bolts 99"},
        {"1000", "--bolts 1000"},
    };
    // Each PDF is made once here, and every test reads the stored results.
    for (const auto& [name, arguments] : runs) Make(name, arguments, "LC_ALL=C");
    Make("7 de", "--bolts 7", "LC_ALL=de_DE.UTF-8");
    // Qt reads the territory from the locale's name, installed or not.
    Make("99 us", "--bolts 99", "LC_ALL=en_US.UTF-8");
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*folder_);
    delete sheets_;
    delete folder_;
  }

  static void Make(const std::string& name, const std::string& arguments,
                   const std::string& environment) {
    Sheet sheet;
    std::string file = name;
    // "7 de" becomes the file "7_de.pdf", so the path holds no blanks.
    std::replace(file.begin(), file.end(), ' ', '_');
    sheet.path = *folder_ + "/" + file + ".pdf";
    // The table printed on standard output is kept with the PDF, so the tests can compare the
    // printed rows with the rows on the page.
    sheet.calc = Calc(arguments + " --pdf '" + sheet.path + "'", environment);
    // The "-" argument makes pdftotext write to standard output; -layout keeps each table row on
    // one line.
    for (const std::string& line : Lines(RunShell("pdftotext -layout '" + sheet.path + "' -").out))
      sheet.text.push_back(Collapsed(line));
    sheet.info = RunShell("pdfinfo '" + sheet.path + "'").out;
    sheet.fonts = RunShell("pdffonts '" + sheet.path + "'").out;
    (*sheets_)[name] = std::move(sheet);
  }

  // at throws for a name that was never made.
  static const Sheet& Of(const std::string& name) { return sheets_->at(name); }

  static bool HasLine(const Sheet& sheet, const std::string& line) {
    for (const std::string& l : sheet.text)
      if (l == line) return true;
    return false;
  }
  static bool HasLineStarting(const Sheet& sheet, const std::string& prefix) {
    for (const std::string& l : sheet.text)
      if (StartsWith(l, prefix)) return true;
    return false;
  }

  // Every row of the table arvelle-calc printed stands on the sheet as one line, and the
  // sums after it.
  static void ExpectTheTable(const Sheet& sheet) {
    const std::vector<std::string> printed = Lines(sheet.calc.out);
    // The printed output has at least a header, one row, an empty line, the sums and two summary
    // lines.
    ASSERT_GT(printed.size(), 4u);
    int rows = 0;
    // Row lines start after the header and end at the first empty line.
    for (std::size_t i = 1; i < printed.size() && !printed[i].empty(); ++i) {
      EXPECT_TRUE(HasLine(sheet, Collapsed(printed[i]))) << "row: " << printed[i];
      ++rows;
    }
    // The output ends with the sums, the step and the arc, so the sums line is third from last; in
    // the default case "\t\t\t\t4500000\t4500000\t" collapses to "4500000 4500000".
    const std::string sums = Collapsed(printed[printed.size() - 3]);  // the sum row
    EXPECT_TRUE(HasLine(sheet, "Sums " + sums)) << sums;
    EXPECT_GT(rows, 0);
  }

  static std::string* folder_;
  static std::map<std::string, Sheet>* sheets_;
};

std::string* SheetPdf::folder_ = nullptr;
std::map<std::string, Sheet>* SheetPdf::sheets_ = nullptr;

TEST_F(SheetPdf, EveryInputRowSumAndGoverningBoltOfTheDefaultInputs) {
  const Sheet& sheet = Of("default");
  ASSERT_EQ(sheet.calc.status, 0) << sheet.calc.err;
  EXPECT_EQ(sheet.calc.err, "");
  // The trailing blank keeps "n 4" from also matching a longer value such as "n 40".
  for (const char* input :
       {"D 3000 mm ", "α 0 deg ", "n 4 – ", "N -340 kN ", "Mx 130 kNm ", "My 130 kNm "})
    EXPECT_TRUE(HasLineStarting(sheet, input)) << input;
  for (const char* result :
       {"ΣX² 4500000 mm²", "ΣY² 4500000 mm²", "Step between bolts s = 360/n 90 deg",
        "Arc between neighbouring bolts π·D/n 2356.19 mm",
        "Chord between neighbouring bolts D·sin(180°/n) 2121.32 mm"})
    EXPECT_TRUE(HasLine(sheet, result)) << result;
  EXPECT_TRUE(HasLine(sheet,
                      "Largest P: bolt 2 (2 bolts share this value; the lowest bolt number is "
                      "shown)"));
  EXPECT_TRUE(HasLine(sheet,
                      "P = -340/4 − 130·0·1000/4500000 − 130·(-1500)·1000/4500000 = "
                      "-41.67 kN"));
  EXPECT_TRUE(HasLine(sheet,
                      "Smallest P: bolt 0 (2 bolts share this value; the lowest bolt number is "
                      "shown)"));
  EXPECT_TRUE(HasLine(sheet,
                      "P = -340/4 − 130·0·1000/4500000 − 130·1500·1000/4500000 = "
                      "-128.33 kN"));
  EXPECT_TRUE(HasLine(sheet, "Bolts Angle [deg] X [mm] Y [mm] X² [mm²] Y² [mm²] P [kN]"));
  ExpectTheTable(sheet);
  EXPECT_TRUE(HasLineStarting(sheet, "Arvelle 2.0 · Bolt forces on a pitch circle Calculated "));
  EXPECT_TRUE(HasLine(sheet, "Page 1 of 2"));
  EXPECT_TRUE(HasLine(sheet, "Page 2 of 2"));
}

TEST_F(SheetPdf, SevenBoltsWithTheirGoverningBolts) {
  const Sheet& sheet = Of("7");
  ASSERT_EQ(sheet.calc.status, 0) << sheet.calc.err;
  ExpectTheTable(sheet);
  EXPECT_TRUE(HasLine(sheet, "Largest P: bolt 4"));
  EXPECT_TRUE(HasLine(sheet, "angle 205.72 deg, x = -650.96 mm, y = -1351.39 mm"));
  EXPECT_TRUE(HasLine(sheet,
                      "P = -340/7 − 130·(-650.96)·1000/7874845.88 − "
                      "130·(-1351.39)·1000/7875161.57 = -15.52 kN"));
  EXPECT_TRUE(HasLine(sheet, "Smallest P: bolt 1"));
  EXPECT_TRUE(HasLine(sheet, "Step between bolts s = 360/n 51.43 deg"));
}

TEST_F(SheetPdf, PagesFollowTheBoltCountAndRepeatTheHeaderRow) {
  // A4: page 1, then 52 table lines a page, the sums taking one after the last bolt.
  const std::pair<const char*, int> cases[] = {{"7", 2}, {"99", 3}, {"1000", 21}};
  for (const auto& [name, pages] : cases) {
    const Sheet& sheet = Of(name);
    ASSERT_EQ(sheet.calc.status, 0) << sheet.calc.err;
    // pdfinfo pads after "Pages:", so the blanks are part of the match.
    EXPECT_NE(sheet.info.find("\nPages:           " + std::to_string(pages) + "\n"),
              std::string::npos)
        << name << " bolts:\n"
        << sheet.info;
    EXPECT_NE(sheet.info.find("(A4)"), std::string::npos) << sheet.info;
    int headers = 0;
    for (const std::string& line : sheet.text)
      headers += line == "Bolts Angle [deg] X [mm] Y [mm] X² [mm²] Y² [mm²] P [kN]";
    // The header row is printed once on each table page, so it appears pages - 1 times.
    EXPECT_EQ(headers, pages - 1) << name;
    EXPECT_TRUE(HasLine(sheet, "Page " + std::to_string(pages) + " of " + std::to_string(pages)));
  }
  // Letter is shorter than A4: 48 table lines a page instead of 52, and 99 bolts and the
  // sums take three table pages instead of two.
  const Sheet& letter = Of("99 us");
  ASSERT_EQ(letter.calc.status, 0) << letter.calc.err;
  // 100 lines at 48 a page need 3 table pages, plus page 1.
  EXPECT_NE(letter.info.find("\nPages:           4\n"), std::string::npos) << letter.info;
  EXPECT_NE(letter.info.find("(letter)"), std::string::npos) << letter.info;
  ExpectTheTable(letter);
  ExpectTheTable(Of("1000"));
  bool noted = false;
  for (const std::string& line : Of("1000").text)
    noted = noted || line.find("Only bolts 0, ") != std::string::npos;
  EXPECT_TRUE(noted) << "the plan of 1000 bolts says that it labels only some";
}

TEST_F(SheetPdf, EveryFontIsEmbedded) {
  for (const char* name : {"default", "7", "99", "1000", "7 de", "99 us"}) {
    const std::vector<std::string> lines = Lines(Of(name).fonts);
    ASSERT_GT(lines.size(), 2u) << name << ": no fonts listed\n" << Of(name).fonts;
    // The line of dashes under the heading marks the columns: name, type, encoding, emb, ...
    std::vector<std::pair<std::size_t, std::size_t>> columns;
    // Each run of dashes in pdffonts' second line spans one column; the start and width of each
    // run are recorded.
    for (std::size_t at = lines[1].find('-'); at != std::string::npos;) {
      // When no blank follows the last run, find gives npos and the width ends at the end of the
      // line.
      const std::size_t end = std::min(lines[1].find(' ', at), lines[1].size());
      columns.emplace_back(at, end - at);
      at = lines[1].find('-', end);
    }
    ASSERT_GE(columns.size(), 4u) << lines[1];
    for (std::size_t i = 2; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].substr(columns[3].first, 3), "yes") << name << ": " << lines[i];
  }
}

TEST_F(SheetPdf, GermanLocaleGivesDecimalCommas) {
  const Sheet& sheet = Of("7 de");
  // Without the locale the output has points, so the check is skipped.
  if (sheet.calc.out.find("51,43") == std::string::npos) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  }
  ASSERT_EQ(sheet.calc.status, 0) << sheet.calc.err;
  ExpectTheTable(sheet);
  EXPECT_TRUE(HasLine(sheet, "1 51,43 1172,77 935,21 1375389,47 874617,74 -83,37"));
  EXPECT_TRUE(HasLine(sheet, "Step between bolts s = 360/n 51,43 deg"));
  EXPECT_TRUE(HasLine(sheet, "Arc between neighbouring bolts π·D/n 1346,4 mm"));
}

// The file layer writes the PDF: an existing file is replaced whole, and nothing of ours
// stays beside it.
TEST_F(SheetPdf, AnExistingFileIsReplacedNotAppendedTo) {
  const std::string path = *folder_ + "/replaced.pdf";
  {
    std::ofstream old(path, std::ios::binary);
    // The old content is larger than the PDF will be, so a smaller file shows it was replaced and
    // not appended to.
    old << std::string(200000, 'x');
  }
  const Outcome run = Calc("--pdf '" + path + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(path, std::ios::binary);
  std::string start(5, '\0');
  in.read(start.data(), 5);
  // The file must start with the PDF signature, not with the old bytes.
  EXPECT_EQ(start, "%PDF-");
  EXPECT_LT(std::filesystem::file_size(path), 200000u);
  for (const auto& entry : std::filesystem::directory_iterator(*folder_))
    EXPECT_FALSE(StartsWith(entry.path().filename().string(), ".arvelle-")) << entry.path();
}

TEST_F(SheetPdf, Refusals) {
  // A folder its user cannot write into; root writes anywhere, so the run drops to nobody.
  const std::string locked = *folder_ + "/locked";
  // Mode 0555 lets the folder be listed and entered but not written to.
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  // mkdtemp creates the folder with mode 0700, so without this another user could not even reach
  // the locked folder.
  chmod(folder_->c_str(), 0755);
  const std::string asUser =
      geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "";
  const Outcome unwritable = Calc("--pdf '" + locked + "/sheet.pdf'", "LC_ALL=C", asUser);
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err,
            "Cannot create file \"" + locked + "/sheet.pdf\". Permission denied.\n");

  // The path names the folder itself, which cannot be created as a file.
  const Outcome folder = Calc("--pdf '" + locked + "'");
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "Cannot create file \"" + locked + "\". Is a directory.\n");

  // A calculation that stops leaves nothing to print and no file.
  const std::string failed = *folder_ + "/failed.pdf";
  // The run stops with division by zero, and no file may be created.
  const Outcome stopped = Calc("--bolts 0 --pdf '" + failed + "'");
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.err, "Floating point division by zero.\n");
  EXPECT_FALSE(std::filesystem::exists(failed));

  // An empty name is a usage error with status 2, not a failed write.
  const Outcome noName = Calc("--pdf ''");
  EXPECT_EQ(noName.status, 2);
  EXPECT_TRUE(StartsWith(noName.err, "arvelle-calc: --pdf needs a file name\n")) << noName.err;
}

#else

// Builds without the PDF output refuse --pdf before creating any file.
TEST(SheetPdfWithoutQt, IsRefusedWithStatusTwo) {
  const std::string path = PrivateTempPath("sheet_without_qt.pdf");
  std::remove(path.c_str());
  const Outcome run = Calc("--pdf '" + path + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "arvelle-calc: --pdf is not available: this build has no Qt to paint the "
            "calculation sheet\n");
  EXPECT_EQ(run.out, "");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

#endif

TEST(SheetPdfHelp, HelpSaysWhichBuildsRefuseThePdf) {
  const Outcome run = Calc("--help");
  EXPECT_EQ(run.status, 0);
  // Every build's help lists --pdf and says which builds refuse it.
  EXPECT_NE(run.out.find("[--pdf FILE]"), std::string::npos);
  EXPECT_NE(run.out.find("builds without Qt (Windows, aarch64) refuse it with status 2"),
            std::string::npos)
      << run.out;
}

}  // namespace
