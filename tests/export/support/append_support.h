#pragma once
// Shared by the tests of adding a sheet to an existing workbook: files as bytes, the
// workbooks written by other programs (tests/data/xls), our workbook checks, what xlrd reads
// of every sheet, and the Workbook stream of a compound document.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cfb/compound_document.h"
#include "core/errors.h"
#include "compound_document_for_tests.h"
#include "failure_message.h"
#include "little_endian.h"
#include "read_back.h"
#include "sample_tables.h"
#include "table_export.h"
#include "workbook_file.h"
#include "workbook_file_for_tests.h"
#include "workbook_reader.h"

namespace arvelle::test {

inline xls::bytes::Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return xls::bytes::Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const xls::bytes::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline std::string FixturePath(const std::string& name) {
  return std::string(ARVELLE_TEST_WORKBOOKS) + "/" + name;
}

// Our workbook checks (compound document, BIFF8 records, xlrd, Apache POI) on files. A file
// of ours must hold a clean compound document; the deviations that other programs'
// documents carry are tolerated otherwise. Each checker starts once for all the files, so a
// test with several files checks them together; the output names the file of a finding.
enum class Writer { Us, AnyProgram };
inline ScriptRun CheckWorkbooks(const std::vector<std::string>& paths, Writer writer) {
  std::string command = std::string("bash ") + ARVELLE_WORKBOOK_CHECKS + "/check_workbook.sh";
  if (writer == Writer::Us) command += " --ours";
  for (const std::string& path : paths) command += " '" + path + "'";
  return Run(command);
}

inline ScriptRun CheckWorkbook(const std::string& path, Writer writer) {
  return CheckWorkbooks({path}, writer);
}

// The names of the files in `folder`, to show that no temporary file was left behind.
inline std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Every line of append_read_sheets.py about `path`; throws when xlrd refuses the file.
inline std::vector<std::string> SheetLines(const std::string& path) {
  const ScriptRun run = Run(std::string("/usr/bin/python3 ") + ARVELLE_EXPORT_TEST_DIR +
                            "/append_read_sheets.py '" + path + "'");
  if (run.exitCode != 0) throw std::runtime_error("xlrd refused " + path + ": " + run.out);
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines about sheet `sheet` (cells, looks, widths, heights), the sheet number left out so
// that sheets of different files compare.
inline std::vector<std::string> LinesOfSheet(const std::vector<std::string>& lines, int sheet) {
  std::vector<std::string> found;
  const std::string index = "\t" + std::to_string(sheet) + "\t";
  for (const std::string& line : lines) {
    const auto tab = line.find('\t');
    const std::string kind = line.substr(0, tab);
    if (kind == "sheet" || kind == "active") continue;
    if (line.compare(tab, index.size(), index) == 0)
      found.push_back(kind + "\t" + line.substr(tab + index.size()));
  }
  return found;
}

inline std::vector<std::string> LinesOfKind(const std::vector<std::string>& lines,
                                            const std::string& kind) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(kind + "\t", 0) == 0) found.push_back(line);
  return found;
}

// What "Save" of `table` onto `path` reports: its message, or "" when it succeeded.
inline std::string MessageOfSave(const SampleTable& table, const std::string& path) {
  try {
    ExportSample(table, path);
  } catch (const Exception& error) {
    return error.Message();
  }
  return "";
}

// Our own workbook, its Workbook stream changed by `change`, in a compound document again.
inline xls::bytes::Bytes OwnWorkbookWith(const std::function<void(xls::bytes::Bytes&)>& change) {
  const SampleTable table = SampleNamed("bolts_4");
  const xls::workbook::Workbook workbook = xls::table::WorkbookOfTable(table.grid, table.look, ".");
  xls::cfb::CompoundDocument document =
      xls::cfb::ReadCompoundDocument(xls::workbook::XlsFileOfWorkbook(workbook));
  change(document.FindRootStream("Workbook")->data);
  return xls::cfb::WriteCompoundDocument(document);
}

inline xls::bytes::Bytes WorkbookStreamOf(const xls::bytes::Bytes& file) {
  xls::cfb::CompoundDocument document = xls::cfb::ReadCompoundDocument(file);
  const xls::cfb::CompoundEntry* stream = document.FindRootStream("Workbook");
  if (stream == nullptr) throw std::runtime_error("no Workbook stream");
  return stream->data;
}

// The number of sheets of the workbook at `path`, by our own reader.
inline std::size_t SheetsIn(const std::string& path) {
  const xls::bytes::Bytes stream = WorkbookStreamOf(FileBytes(path));
  return xls::read::ReadWorkbookRecords(stream, path).sheetList.size();
}

// The message of a file that may not be replaced.
inline std::string InUse(const std::string& path) {
  return "Can't write to file \"" + path + "\". Check it is not in use by another user";
}

}  // namespace arvelle::test
