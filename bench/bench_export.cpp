// "Save" of the results table with 4, 99 and 65536 bolts into a new file, beside writing
// the same number of bytes with a plain std::ofstream, which is the floor for any writer,
// and with std::ofstream and a flush to the disk, as a save does before it reports success.
// "Save" into an existing 3 MB workbook, beside copying that file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cfb/compound_document.h"
#include "core/calculation.h"
#include "export/xls_export.h"
#include "compound_document_for_tests.h"
#include "table_export.h"
#include "workbook_file.h"
#include "workbook_file_for_tests.h"

namespace {

// The table after "Calculations" with `bolts` bolts, made once per size.
const arvelle::StringGrid& TableWithBolts(int bolts) {
  static std::map<int, arvelle::StringGrid> tables;
  auto found = tables.find(bolts);
  if (found == tables.end()) {
    arvelle::PitchCircleModel model;
    model.FormCreate();
    model.inputs.n_Edit = std::to_string(bolts);
    model.BitBtn2Click();
    found = tables.emplace(bolts, model.AdvStringGrid1).first;
  }
  return found->second;
}

std::string BenchFile(const char* what) {
  return (std::filesystem::temp_directory_path() /
          ("arvelle_bench_" + std::to_string(::getpid()) + "_" + what + ".xls"))
      .string();
}

void BM_ExportIntoNewFile(benchmark::State& state) {
  const arvelle::StringGrid& grid = TableWithBolts(static_cast<int>(state.range(0)));
  const arvelle::GridLook look = arvelle::MainWindowGridLook();
  const std::string path = BenchFile("export");
  std::filesystem::remove(path);
  for (auto _ : state) {
    arvelle::XLSExport(grid, look, path, "", -1, 1, arvelle::InsertInSheet::Clear);
    state.PauseTiming();
    state.SetBytesProcessed(state.bytes_processed() +
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
}

void FlushToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  ::fsync(fd);
  ::close(fd);
}

// The same number of bytes as the export's file, written through std::ofstream; `flushed`:
// and flushed to the disk, as a save flushes its file.
void OfstreamSameBytes(benchmark::State& state, bool flushed) {
  const arvelle::StringGrid& grid = TableWithBolts(static_cast<int>(state.range(0)));
  const std::vector<std::uint8_t> bytes = arvelle::xls::workbook::XlsFileOfWorkbook(
      arvelle::xls::table::WorkbookOfTable(grid, arvelle::MainWindowGridLook(), "."));
  const std::string path = BenchFile(flushed ? "ofstream_flushed" : "ofstream");
  for (auto _ : state) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    if (flushed) FlushToDisk(path);
    state.PauseTiming();
    state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(bytes.size()));
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
}
void BM_OfstreamSameBytes(benchmark::State& state) { OfstreamSameBytes(state, false); }
void BM_OfstreamSameBytesFlushed(benchmark::State& state) { OfstreamSameBytes(state, true); }

// A workbook of some 3 MB: the table of 28000 bolts, saved once and removed at exit.
const std::string& ThreeMegabyteWorkbook() {
  struct SavedOnce {
    std::string path;
    ~SavedOnce() { std::filesystem::remove(path); }
  };
  static const SavedOnce workbook = [] {
    const std::string file = BenchFile("three_megabytes");
    std::filesystem::remove(file);
    arvelle::XLSExport(TableWithBolts(28000), arvelle::MainWindowGridLook(), file, "", -1, 1,
                       arvelle::InsertInSheet::Clear);
    return SavedOnce{file};
  }();
  return workbook.path;
}

// "Save" of the 99-row table into the 3 MB workbook: read, a sheet added, the file replaced.
void BM_AppendToThreeMegabytes(benchmark::State& state) {
  const arvelle::StringGrid& grid = TableWithBolts(4);
  const arvelle::GridLook look = arvelle::MainWindowGridLook();
  const std::string path = BenchFile("append");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(ThreeMegabyteWorkbook(), path,
                               std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    arvelle::XLSExport(grid, look, path, "", -1, 1, arvelle::InsertInSheet::Clear);
  }
  state.counters["workbook_bytes"] =
      static_cast<double>(std::filesystem::file_size(ThreeMegabyteWorkbook()));
  std::filesystem::remove(path);
}

// Copying the 3 MB workbook, the floor for any change of it; and the copy flushed to the disk.
void CopyThreeMegabytes(benchmark::State& state, bool flushed) {
  const std::string path = BenchFile(flushed ? "copy_flushed" : "copy");
  for (auto _ : state) {
    std::filesystem::copy_file(ThreeMegabyteWorkbook(), path,
                               std::filesystem::copy_options::overwrite_existing);
    if (flushed) FlushToDisk(path);
  }
  std::filesystem::remove(path);
}
void BM_CopyThreeMegabytes(benchmark::State& state) { CopyThreeMegabytes(state, false); }
void BM_CopyThreeMegabytesFlushed(benchmark::State& state) { CopyThreeMegabytes(state, true); }

// The file's bytes built in memory, without the file: where the export's own time goes.
void BM_BuildFileBytes(benchmark::State& state) {
  const arvelle::StringGrid& grid = TableWithBolts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto bytes = arvelle::xls::workbook::XlsFileOfWorkbook(
        arvelle::xls::table::WorkbookOfTable(grid, arvelle::MainWindowGridLook(), "."));
    benchmark::DoNotOptimize(bytes.data());
  }
}

// The compound document alone: a Workbook stream of `range(0)` bytes beside the two property
// streams, as "Save" lays it out, written and read back.
arvelle::xls::cfb::CompoundDocument DocumentWithWorkbookOf(std::size_t bytes) {
  arvelle::xls::cfb::CompoundDocument document;
  document.children = {
      {"Workbook", false, {}, arvelle::xls::bytes::Bytes(bytes, 0x5A), {}},
      {"\x05SummaryInformation", false, {}, arvelle::xls::bytes::Bytes(72, 1), {}},
      {"\x05DocumentSummaryInformation", false, {}, arvelle::xls::bytes::Bytes(72, 2), {}}};
  return document;
}

void BM_WriteCompoundDocument(benchmark::State& state) {
  const auto document = DocumentWithWorkbookOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto bytes = arvelle::xls::cfb::WriteCompoundDocument(document);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ReadCompoundDocument(benchmark::State& state) {
  const auto file = arvelle::xls::cfb::WriteCompoundDocument(
      DocumentWithWorkbookOf(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    auto document = arvelle::xls::cfb::ReadCompoundDocument(file);
    benchmark::DoNotOptimize(document.children.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ExportIntoNewFile)->Arg(4)->Arg(99)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfstreamSameBytes)->Arg(4)->Arg(99)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfstreamSameBytesFlushed)->Arg(4)->Arg(99)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFileBytes)->Arg(4)->Arg(99)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendToThreeMegabytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyThreeMegabytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyThreeMegabytesFlushed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompoundDocument)->Arg(6159)->Arg(6972899)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompoundDocument)->Arg(6159)->Arg(6972899)->Unit(benchmark::kMillisecond);

}  // namespace
