// The calculation sheet's PDF, made in memory as the window and arvelle-calc make it.
// Targets: 99 bolts in under 0.2 s; 65536 bolts (about 1,300 pages) in under 10 s with a
// peak resident memory under 300 MB.
//
// The peak is the process's high-water mark of resident memory (VmHWM), set back to the
// current resident memory just before the sheet is made (Linux's clear_refs "5"), so that
// what the earlier runs held does not count.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QPageSize>
#include <fstream>
#include <string>

#include "core/calculation.h"
#include "core/floating_point.h"
#include "sheet/sheet_content.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_pdf.h"

namespace {

arvelle::PitchCircleModel Calculated(int bolts) {
  arvelle::PitchCircleModel model;
  model.inputs.n_Edit = std::to_string(bolts);
  model.FormCreate();
  model.BitBtn2Click();
  return model;
}

// A line of /proc/self/status in kB, or -1.
double StatusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
  }
  return -1;
}

void BM_SheetPdf(benchmark::State& state) {
  const int bolts = static_cast<int>(state.range(0));
  const arvelle::PitchCircleModel model = Calculated(bolts);
  const arvelle::sheet::CalculationSheet sheet =
      arvelle::sheet::SheetOfCalculation(model, QDateTime::currentDateTime());
  const QPageSize a4(QPageSize::A4);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = StatusMegabytes("VmRSS");
  qsizetype size = 0;
  for (auto _ : state) {
    const std::optional<QByteArray> pdf = arvelle::sheet::SheetPdf(sheet, a4);
    size = pdf ? pdf->size() : 0;
    benchmark::DoNotOptimize(size);
  }
  state.counters["pages"] = arvelle::sheet::SheetPageCount(
      bolts, a4.size(QPageSize::Millimeter));
  state.counters["pdf_MB"] = static_cast<double>(size) / (1024 * 1024);
  state.counters["rss_before_MB"] = before;
  state.counters["peak_MB"] = StatusMegabytes("VmHWM");
}
BENCHMARK(BM_SheetPdf)->Arg(4)->Arg(99)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetPdf)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  arvelle::SetFloatingPointConfiguration();
  // The fonts come with a GUI application; no window is shown, so no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
