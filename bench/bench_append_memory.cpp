// Peak memory of "Save" into an existing workbook of 10, 100 and 300 MB. Target: the peak
// resident set of the save stays within about twice the file's size plus a few MB.
//
// The workbooks are our own: one sheet of 8192 rows of numbers written by this program,
// its substream repeated under new sheet names until the Workbook stream reaches the size.
// Each save runs in a child process of its own, which reports its high-water mark of
// resident memory (VmHWM) beside the resident memory it started from.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "biff_records.h"
#include "cfb/compound_document.h"
#include "core/calculation.h"
#include "export/xls_export.h"
#include "compound_document_for_tests.h"
#include "workbook.h"
#include "workbook_stream.h"

namespace {

using arvelle::xls::bytes::Bytes;
using namespace arvelle::xls::biff;

struct RecordAt {
  std::uint16_t id;
  std::size_t position;
  std::size_t size;  // of the data
};

std::vector<RecordAt> RecordsOf(const Bytes& stream) {
  std::vector<RecordAt> records;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    const std::size_t size = arvelle::xls::bytes::ReadU16(stream, at + 2);
    records.push_back({arvelle::xls::bytes::ReadU16(stream, at), at, size});
    at += 4 + size;
  }
  return records;
}

Bytes BoundSheet(std::uint32_t position, const std::string& name) {
  Bytes data;
  arvelle::xls::bytes::ByteWriter w(data);
  w.U32(position);
  w.U8(0);
  w.U8(0);
  w.U8(static_cast<std::uint8_t>(name.size()));
  w.U8(0);
  for (char c : name) w.U8(static_cast<std::uint8_t>(c));
  return data;
}

void AppendRecord(Bytes& out, std::uint16_t id, const Bytes& data) {
  arvelle::xls::bytes::ByteWriter w(out);
  w.U16(id);
  w.U16(static_cast<std::uint16_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// A compound document whose Workbook stream holds at least `size` bytes: the globals with
// one sheet entry and tab id per copy of an 8192-row sheet of numbers, then the copies,
// each with its row-index positions moved to where it lies.
Bytes GrownWorkbookFile(std::size_t size) {
  arvelle::xls::workbook::Workbook workbook;
  arvelle::xls::workbook::Worksheet& sheet = workbook.Sheets().front();
  for (int row = 0; row < 8192; ++row)
    for (int column = 0; column < 8; ++column)
      sheet.rows[row].cells[column].value = row * 0.37 + column;
  const Bytes one = arvelle::xls::workbook::WriteWorkbookStream(workbook);
  const std::vector<RecordAt> records = RecordsOf(one);
  std::size_t globalsEnd = 0;
  for (const RecordAt& r : records)
    if (r.id == kEof) {
      globalsEnd = r.position + 4;
      break;
    }
  const std::size_t sheetSize = one.size() - globalsEnd;
  const std::size_t copies = (size + sheetSize - 1) / sheetSize;

  // The globals twice: once to learn their size, once with the sheets' positions.
  const auto globals = [&](std::size_t firstSheet) {
    Bytes out;
    for (const RecordAt& r : records) {
      if (r.position >= globalsEnd) break;
      const Bytes data(one.begin() + static_cast<long>(r.position + 4),
                       one.begin() + static_cast<long>(r.position + 4 + r.size));
      if (r.id == kBoundSheet) {
        for (std::size_t i = 0; i < copies; ++i) {
          const std::string name = "S" + std::to_string(i + 1);
          AppendRecord(out, kBoundSheet,
                       BoundSheet(static_cast<std::uint32_t>(firstSheet + i * sheetSize), name));
        }
      } else if (r.id == kTabId) {
        Bytes ids;
        for (std::size_t i = 0; i < copies; ++i)
          arvelle::xls::bytes::ByteWriter(ids).U16(static_cast<std::uint16_t>(i + 1));
        AppendRecord(out, kTabId, ids);
      } else {
        AppendRecord(out, r.id, data);
      }
    }
    return out;
  };
  const std::size_t globalsSize = globals(0).size();
  Bytes stream = globals(globalsSize);
  stream.reserve(globalsSize + copies * sheetSize);
  for (std::size_t i = 0; i < copies; ++i) {
    const std::size_t at = stream.size();
    stream.insert(stream.end(), one.begin() + static_cast<long>(globalsEnd), one.end());
    const auto moved = static_cast<std::uint32_t>(at - globalsEnd);
    for (const RecordAt& r : records)
      if (r.position >= globalsEnd && r.id == kIndex)
        for (std::size_t field = 12; field + 4 <= r.size; field += 4) {
          const std::size_t where = at + (r.position - globalsEnd) + 4 + field;
          const std::uint32_t old = arvelle::xls::bytes::ReadU32(stream, where);
          if (old != 0) arvelle::xls::bytes::PatchU32(stream, where, old + moved);
        }
  }
  return arvelle::xls::cfb::BuildCompoundDocument({{"Workbook", std::move(stream)}});
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

struct Peak {
  long startKb = 0;
  long peakKb = 0;
};

// Runs `work` in a child process and returns its resident memory at the start and its peak.
template <typename Work>
Peak PeakOfChild(const Work& work) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    Peak peak;
    peak.startKb = StatusKilobytes("VmRSS");
    bool ok = true;
    try {
      work();
    } catch (...) {
      ok = false;
    }
    peak.peakKb = ok ? StatusKilobytes("VmHWM") : -1;
    [[maybe_unused]] const auto written = ::write(pipeFds[1], &peak, sizeof peak);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  Peak peak{-1, -1};
  [[maybe_unused]] const auto read = ::read(pipeFds[0], &peak, sizeof peak);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return peak;
}

void BM_PeakMemoryOfSaveIntoExistingWorkbook(benchmark::State& state) {
  const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("arvelle_bench_" + std::to_string(::getpid()) +
                                                 "_grown_" + std::to_string(megabytes) + ".xls"))
          .string();
  {
    const Bytes file = GrownWorkbookFile(megabytes * 1000 * 1000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
  }
  arvelle::PitchCircleModel model;
  model.FormCreate();
  model.BitBtn2Click();
  const arvelle::GridLook look = arvelle::MainWindowGridLook();
  const double fileMb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  Peak peak;
  for (auto _ : state)
    peak = PeakOfChild([&] {
      arvelle::XLSExport(model.AdvStringGrid1, look, path, "", -1, 1,
                         arvelle::InsertInSheet::Clear);
    });
  std::filesystem::remove(path);
  if (peak.peakKb < 0) {
    state.SkipWithError("the save failed");
    return;
  }
  const double peakMb = static_cast<double>(peak.peakKb - peak.startKb) * 1024 / 1e6;
  state.counters["file_MB"] = fileMb;
  state.counters["peak_MB"] = peakMb;
  state.counters["peak_per_file"] = peakMb / fileMb;
}

}  // namespace

BENCHMARK(BM_PeakMemoryOfSaveIntoExistingWorkbook)
    ->Arg(10)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
