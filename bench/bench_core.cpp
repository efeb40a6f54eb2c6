// Number texts beside std::to_chars / std::from_chars on the same values, our sine and
// cosine beside the FPU's fsin / fcos, and the whole "Calculations" command for growing
// numbers of bolts.
//   targets: NumberToCellText at least half the throughput of shortest to_chars,
//            CellTextToNumber at least half that of from_chars,
//            99 bolts under 100 us, 65536 bolts under 100 ms.
// Built with -DARVELLE_SOFT_EXTENDED=ON the same figures show what the software extended
// format costs; on x86 the arithmetic of both back ends is also measured side by side.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "core/detail/extended_common.h"
#include "core/detail/soft_extended.h"
#include "core/extended.h"
#include "core/number_text.h"
#if ARVELLE_HAS_X87_LONG_DOUBLE
#include "core/detail/x87_extended.h"
#endif

namespace {

// Values like the table's: coordinates, squares and forces with two decimals.
const std::vector<double>& TableValues() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<long long> cents(-500000000, 500000000);
    std::vector<double> v(4096);
    for (double& x : v) x = static_cast<double>(cents(random)) / 100.0;
    return v;
  }();
  return values;
}

const std::vector<std::string>& TableTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (double v : TableValues()) t.push_back(arvelle::NumberToCellText(v));
    return t;
  }();
  return texts;
}

void BM_NumberToCellText(benchmark::State& state) {
  const auto& values = TableValues();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(arvelle::NumberToCellText(values[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberToCellText);

void BM_ToCharsShortest(benchmark::State& state) {
  const auto& values = TableValues();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & 4095]);
    // The same work of handing back a string as NumberToCellText does.
    benchmark::DoNotOptimize(std::string(buffer, r.ptr));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToCharsShortest);

void BM_CellTextToNumber(benchmark::State& state) {
  const auto& texts = TableTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(arvelle::CellTextToNumber(texts[i++ & 4095]).ToDouble());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellTextToNumber);

void BM_FromChars(benchmark::State& state) {
  const auto& texts = TableTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ & 4095];
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FromChars);

// Angles as the calculation meets them (hundredths of a degree within a turn, in radians)
// and arguments spread over every exponent up to 2^53, where the reduction does most work.
const std::vector<double>& TrigArguments(bool large) {
  static const auto make = [](bool spread) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> hundredths(0, 36000);
    std::uniform_int_distribution<int> exponent(0, 52);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::vector<double> v(4096);
    for (double& x : v)
      x = spread ? std::ldexp(significand(random), exponent(random))
                : hundredths(random) / 100.0 * 3.141592653 / 180.0;
    return v;
  };
  static const std::vector<double> calculation = make(false), large_arguments = make(true);
  return large ? large_arguments : calculation;
}

template <typename Function>
void RunTrig(benchmark::State& state, Function function) {
  const auto& arguments = TrigArguments(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(function(arguments[i++ & 4095]));
  state.SetItemsProcessed(state.iterations());
}

// Argument 0: the calculation's angles; 1: arguments up to 2^53.
void BM_Sin(benchmark::State& state) { RunTrig(state, arvelle::Sin); }
void BM_Cos(benchmark::State& state) { RunTrig(state, arvelle::Cos); }
BENCHMARK(BM_Sin)->Arg(0)->Arg(1);
BENCHMARK(BM_Cos)->Arg(0)->Arg(1);

#if defined(__x86_64__) || defined(__i386__)
// The FPU's instructions, which the program used before it had its own sine and cosine.
long double FpuSin(double x) {
  long double result = x;
  __asm__("fsin" : "+t"(result));
  return result;
}

long double FpuCos(double x) {
  long double result = x;
  __asm__("fcos" : "+t"(result));
  return result;
}

void BM_FpuSin(benchmark::State& state) { RunTrig(state, FpuSin); }
void BM_FpuCos(benchmark::State& state) { RunTrig(state, FpuCos); }
BENCHMARK(BM_FpuSin)->Arg(0)->Arg(1);
BENCHMARK(BM_FpuCos)->Arg(0)->Arg(1);
#endif

void BM_Calculations(benchmark::State& state) {
  arvelle::PitchCircleModel model;
  model.FormCreate();
  model.inputs.n_Edit = std::to_string(state.range(0));
  for (auto _ : state) {
    model.BitBtn2Click();
    // The chart settles its x order when it paints; that belongs to the command's cost.
    benchmark::DoNotOptimize(model.Series1.Points().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Calculations)->Arg(4)->Arg(99)->Arg(1000)->Arg(65536)->Unit(benchmark::kMicrosecond);

// One step of the calculation's arithmetic on table values: a product, a quotient, a sum
// and a difference, in the back end `Number`.
template <typename Number>
void BM_ExtendedArithmetic(benchmark::State& state) {
  const auto& values = TableValues();
  std::size_t i = 0;
  Number sum = 0.0;
  for (auto _ : state) {
    const Number x = values[i++ & 4095];
    sum = sum + x * 0.5 - x / 1500.0;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ExtendedArithmetic<arvelle::SoftExtended>);
#if ARVELLE_HAS_X87_LONG_DOUBLE
BENCHMARK(BM_ExtendedArithmetic<arvelle::X87Extended>);
#endif

}  // namespace
