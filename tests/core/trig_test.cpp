// Sin and Cos against GNU MPFR at 256 bits: the error of every result, measured in units in
// the last place of the 64-bit significand, stays below one over the whole range below 2^53.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/extended.h"

namespace arvelle {
namespace {

// Arguments of this size or larger give NaN, as NaNFromTheLimitOnWithoutAFailure checks, so every
// accuracy test stays below it.
constexpr double kLimit = 0x1p53;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A 256-bit MPFR number that clears itself.
class Big {
 public:
  // 256 bits is far more than the 64-bit significand being measured, so MPFR's rounding adds
  // nothing visible to the error.
  Big() { mpfr_init2(value_, 256); }
  ~Big() { mpfr_clear(value_); }
  // Copying is deleted so that each mpfr_init2 is matched by exactly one mpfr_clear.
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

enum class Function { kSin, kCos };

const char* Name(Function f) { return f == Function::kSin ? "Sin" : "Cos"; }

// |computed - exact| in units of the last place of the exact value's binade in the extended
// format. The exact value of an extended number is its long double, read here only.
double ErrorInUlp(Function f, double x) {
  // The result under test comes from Extended; the reference is computed by MPFR from the same
  // double argument with rounding to nearest.
  const Extended computed = f == Function::kSin ? Sin(x) : Cos(x);
  Big argument, exact, got;
  mpfr_set_d(argument.get(), x, MPFR_RNDN);
  if (f == Function::kSin)
    mpfr_sin(exact.get(), argument.get(), MPFR_RNDN);
  else
    mpfr_cos(exact.get(), argument.get(), MPFR_RNDN);
  // The long double converts into 256 bits with no rounding, so got holds the computed value
  // exactly.
  mpfr_set_ld(got.get(), computed.Value(), MPFR_RNDN);
  // When the exact result is zero it has no binade to scale by; a matching zero counts as no
  // error, and any other value counts as infinite error, which fails the bound.
  if (mpfr_zero_p(exact.get())) return mpfr_zero_p(got.get()) ? 0.0 : kInfinity;
  // The difference is taken in 256 bits, so it keeps the few bits of the error that matter.
  mpfr_sub(got.get(), got.get(), exact.get(), MPFR_RNDN);
  // exact lies in [2^(e-1), 2^e), where one unit of a 64-bit significand is 2^(e-64).
  mpfr_mul_2si(got.get(), got.get(), 64 - mpfr_get_exp(exact.get()), MPFR_RNDN);
  // For example, an exact value of 0.75 lies in [2^-1, 2^0), so mpfr_get_exp gives 0 and a
  // difference of 2^-65 is scaled by 2^64 to 0.5 ulp.
  return std::fabs(mpfr_get_d(got.get(), MPFR_RNDN));
}

// Holds the largest error seen and the argument that caused it, so a failure message can name that
// argument.
struct Worst {
  double error = 0;
  double argument = 0;
};

Worst WorstOf(Function f, const std::vector<double>& arguments) {
  Worst worst;
  for (double x : arguments) {
    const double error = ErrorInUlp(f, x);
    // Written as a negated <= so that a NaN error is also recorded; the later EXPECT_LT is then
    // false and the test fails instead of passing over it.
    if (!(error <= worst.error)) worst = {error, x};
  }
  return worst;
}

// The worst error is stored as a test property, so it appears in gtest's result output even when
// the test passes; the failing argument is printed in hex so it can be pasted back exactly.
void ExpectBelowOneUlp(Function f, const std::vector<double>& arguments, const char* what) {
  const Worst worst = WorstOf(f, arguments);
  ::testing::Test::RecordProperty(std::string(Name(f)) + "_" + what + "_max_ulp",
                                  std::to_string(worst.error));
  EXPECT_LT(worst.error, 1.0) << Name(f) << "(" << std::hexfloat << worst.argument << ") is "
                              << std::defaultfloat << worst.error << " ulp off, over "
                              << arguments.size() << " " << what << " arguments";
}

// Doubles whose magnitude is spread evenly over the exponents from 2^-40 to 2^53, with
// random significands and signs.
std::vector<double> RandomArguments(std::size_t count) {
  // A fixed seed gives the same arguments on every run, so a failure can be reproduced.
  std::mt19937_64 random(20261212);
  std::uniform_int_distribution<int> exponent(-40, 52);
  // The range is 2^52 to 2^53 - 1, so every significand has its top bit set and each double is
  // normal.
  std::uniform_int_distribution<std::uint64_t> significand(std::uint64_t{1} << 52,
                                                           (std::uint64_t{1} << 53) - 1);
  std::vector<double> arguments(count);
  for (double& x : arguments) {
    // Scaling by 2^(e - 52) puts the value in [2^e, 2^(e+1)); e = 0 with significand 2^52 gives
    // 1.0, and e = 52 with the largest significand gives 2^53 - 1, just under kLimit.
    x = std::ldexp(static_cast<double>(significand(random)), exponent(random) - 52);
    // The sign takes a third draw per argument, so reordering the draws would change every
    // argument.
    if (random() & 1) x = -x;
  }
  return arguments;
}

TEST(Trig, RandomArgumentsOverTheWholeRange) {
  // Both functions are checked on the same 100000 arguments.
  const std::vector<double> arguments = RandomArguments(100000);
  ExpectBelowOneUlp(Function::kSin, arguments, "random");
  ExpectBelowOneUlp(Function::kCos, arguments, "random");
}

// The angles the calculation meets: every hundredth of a degree over ten turns, converted
// with the program's 3.141592653 / 180.
TEST(Trig, AnglesOfTheCalculation) {
  std::vector<double> arguments;
  // Steps of 17 give 42353 arguments from -360000 to 359984 hundredths, and each division and
  // multiplication is rounded in double, in the order written.
  for (int hundredths = -360000; hundredths <= 360000; hundredths += 17)
    arguments.push_back(hundredths / 100.0 * 3.141592653 / 180.0);
  ExpectBelowOneUlp(Function::kSin, arguments, "calculation");
  ExpectBelowOneUlp(Function::kCos, arguments, "calculation");
}

// The doubles below 2^53 closest to a multiple of pi/2, where the reduced argument loses up
// to 60 leading bits to cancellation (from scripts/trig_hard_cases.py).
const std::vector<double> kHardCases = {
    0x1.6c6cbc45dc8dep+5,   // 2^-60.5
    0x1.6c6cbc45dc8dep+6,   // 2^-59.5
    0x1.b951f1572eba5p+23,  // 2^-59.0
    0x1.6c6cbc45dc8dep+7,   // 2^-58.5
    0x1.b951f1572eba5p+24,  // 2^-58.0
    0x1.6c6cbc45dc8dep+8,   // 2^-57.5
    0x1.b951f1572eba5p+25,  // 2^-57.0
    0x1.6c6cbc45dc8dep+9,   // 2^-56.5
    0x1.b951f1572eba5p+26,  // 2^-56.0
    0x1.065c829d68730p+39,  // 2^-55.9
    0x1.7512069b7430dp+47,  // 2^-55.5
    0x1.6c6cbc45dc8dep+10,  // 2^-55.5
    0x1.b951f1572eba5p+27,  // 2^-55.0
    0x1.065c829d68730p+40,  // 2^-54.9
    0x1.7512069b7430dp+48,  // 2^-54.5
    0x1.6c6cbc45dc8dep+11,  // 2^-54.5
    0x1.39c6fd67805a7p+18,  // 2^-54.3
    0x1.898ac3ec1cac8p+40,  // 2^-54.3
    0x1.5cba89af1f855p+51,  // 2^-54.2
    0x1.9eb7148f354d6p+20,  // 2^-54.1
    0x1.b951f1572eba5p+28,  // 2^-54.0
    0x1.065c829d68730p+41,  // 2^-53.9
    0x1.921fb54442d18p+0,   // 2^-53.9
    0x1.de5e5054e921bp+34,  // 2^-53.6
    0x1.47f3a344c28fcp+41,  // 2^-53.6
    0x1.7512069b7430dp+49,  // 2^-53.5
    0x1.6c6cbc45dc8dep+12,  // 2^-53.5
    0x1.5c9508c58aafap+32,  // 2^-53.5
    0x1.46546a5bd73ccp+35,  // 2^-53.4
    0x1.39c6fd67805a7p+19,  // 2^-53.3
    0x1.898ac3ec1cac8p+41,  // 2^-53.3
    0x1.5cba89af1f855p+52,  // 2^-53.2
    0x1.9eb7148f354d6p+21,  // 2^-53.1
    0x1.44630cc2cad9dp+50,  // 2^-53.1
    0x1.b951f1572eba5p+29,  // 2^-53.0
    0x1.55202aefde314p+29,  // 2^-52.9
    0x1.065c829d68730p+42,  // 2^-52.9
    0x1.921fb54442d18p+1,   // 2^-52.9
    0x1.272812f115816p+42,  // 2^-52.7
    0x1.67e57cdd4dc54p+15,  // 2^-52.7
    0x1.de5e5054e921bp+35,  // 2^-52.6
    0x1.47f3a344c28fcp+42,  // 2^-52.6
    0x1.7512069b7430dp+50,  // 2^-52.5
    0x1.b1dd1381823bfp+32,  // 2^-52.5
    0x1.bb23eaa3db16dp+38,  // 2^-52.5
    0x1.6c6cbc45dc8dep+13,  // 2^-52.5
    0x1.5c9508c58aafap+33,  // 2^-52.5
    0x1.508ecb38f52f9p+52,  // 2^-52.4
    0x1.46546a5bd73ccp+36,  // 2^-52.4
    0x1.e1dcc9111b506p+27,  // 2^-52.4
    0x1.39c6fd67805a7p+20,  // 2^-52.3
    0x1.635e3d74befcap+14,  // 2^-52.3
    0x1.13b412ea2182dp+49,  // 2^-52.3
    0x1.2d97c7f3321d2p+2,   // 2^-52.3
    0x1.4456bdcf64b08p+24,  // 2^-52.2
    0x1.9eb7148f354d6p+22,  // 2^-52.1
    0x1.d3ecce1f28274p+22,  // 2^-52.1
    0x1.1726926f7c621p+25,  // 2^-52.1
    0x1.44630cc2cad9dp+51,  // 2^-52.1
    0x1.683c41e3558e3p+26,  // 2^-52.1
    0x1.b951f1572eba5p+30,  // 2^-52.0
    0x1.64ac3e719da9ap+47,  // 2^-52.0
    0x1.65a1dd290660fp+16,  // 2^-52.0
    0x1.90c7199d42244p+27,  // 2^-52.0
    0x1.93c05c9ed3cbcp+18,  // 2^-52.0
    0x1.3013cbf223c9ep+34,  // 2^-51.9
    0x1.55202aefde314p+30,  // 2^-51.9
    0x1.065c829d68730p+43,  // 2^-51.9
    0x1.9eb0b2ee64e81p+5,   // 2^-51.9
    0x1.921fb54442d18p+2,   // 2^-51.9
    0x1.3a28c59d5433bp+5,   // 2^-51.9
    0x1.16c24ac73efa3p+43,  // 2^-51.8
    0x1.e97e9f89c2db2p+36,  // 2^-51.8
    0x1.272812f115816p+43,  // 2^-51.7
    0x1.67e57cdd4dc54p+16,  // 2^-51.7
    0x1.de5e5054e921bp+36,  // 2^-51.6
    0x1.049143d78d809p+22,  // 2^-51.5
    0x1.f6a7a2955385ep+2,   // 2^-51.5
    0x1.b1dd1381823bfp+33,  // 2^-51.5
    0x1.bb23eaa3db16dp+39,  // 2^-51.5
    0x1.bf9b3c6059d24p+17,  // 2^-51.5
    0x1.074cfe0993235p+32,  // 2^-51.5
    0x1.6c6cbc45dc8dep+14,  // 2^-51.5
    0x1.5c9508c58aafap+34,  // 2^-51.5
    0x1.698ed00ce547ap+38,  // 2^-51.4
    0x1.0ec1dbdf3fa1bp+30,  // 2^-51.4
    0x1.5a4fbea3a16b6p+13,  // 2^-51.4
    0x1.46546a5bd73ccp+37,  // 2^-51.4
    0x1.e1dcc9111b506p+28,  // 2^-51.4
    0x1.39c6fd67805a7p+21,  // 2^-51.3
    0x1.ffb04067cd49ep+30,  // 2^-51.3
    0x1.635e3d74befcap+15,  // 2^-51.3
    0x1.13b412ea2182dp+50,  // 2^-51.3
    0x1.2d97c7f3321d2p+3,   // 2^-51.3
    0x1.fe691f24548fdp+12,  // 2^-51.2
    0x1.3b341b26fd835p+36,  // 2^-51.2
    0x1.03928f1ebce42p+33,  // 2^-51.2
    0x1.4456bdcf64b08p+25,  // 2^-51.2
    0x1.9eb7148f354d6p+23,  // 2^-51.1
    0x1.d3ecce1f28274p+23,  // 2^-51.1
    0x1.0dec1da5fa53fp+17,  // 2^-51.1
    0x1.1726926f7c621p+26,  // 2^-51.1
    0x1.4832c1016648ep+12,  // 2^-51.1
    0x1.44630cc2cad9dp+52,  // 2^-51.1
    0x1.683c41e3558e3p+27,  // 2^-51.1
    0x1.5fdbbe9bba775p+3,   // 2^-51.1
    0x1.97e984f2cd0bfp+37,  // 2^-51.0
    0x1.b951f1572eba5p+31,  // 2^-51.0
    0x1.da2f23dfde4adp+11,  // 2^-51.0
    0x1.64ac3e719da9ap+48,  // 2^-51.0
    0x1.65a1dd290660fp+17,  // 2^-51.0
    0x1.90c7199d42244p+28,  // 2^-51.0
    0x1.93c05c9ed3cbcp+19,  // 2^-51.0
    0x1.23f8c5bcf003ep+11,  // 2^-51.0
    0x1.54467647c7227p+47,  // 2^-50.9
    0x1.3013cbf223c9ep+35,  // 2^-50.9
    0x1.91bb2d56f1c0dp+10,  // 2^-50.9
    0x1.2c0b8fd6762e5p+51,  // 2^-50.9
    0x1.55202aefde314p+31,  // 2^-50.9
    0x1.b7099e6806f3cp+9,   // 2^-50.9
    0x1.065c829d68730p+44,  // 2^-50.9
    0x1.00d3404518acdp+9,   // 2^-50.9
    0x1.4b7022674312bp+8,   // 2^-50.9
    0x1.e0a9e6ab97de7p+7,   // 2^-50.9
    0x1.2a738888a9978p+7,   // 2^-50.9
    0x1.9eb0b2ee64e81p+6,   // 2^-50.9
    0x1.921fb54442d18p+3,   // 2^-50.9
    0x1.07e4cef4cbd98p+5,   // 2^-50.9
    0x1.17f9b575ef787p+38,  // 2^-50.8
    0x1.16c24ac73efa3p+44,  // 2^-50.8
    0x1.e97e9f89c2db2p+37,  // 2^-50.8
    0x1.8577cec54ab80p+48,  // 2^-50.8
    0x1.272812f115816p+44,  // 2^-50.7
    0x1.67e57cdd4dc54p+17,  // 2^-50.7
    0x1.6409e69b372e0p+31,  // 2^-50.7
    0x1.de5e5054e921bp+37,  // 2^-50.6
    0x1.aa6835abd5bd9p+31,  // 2^-50.6
    0x1.e6821cb71708cp+25,  // 2^-50.6
    0x1.5ef19a975e1d7p+24,  // 2^-50.5
    0x1.dd85a7410f58dp+4,   // 2^-50.5
    0x1.bb23eaa3db16dp+40,  // 2^-50.5
    0x1.bf9b3c6059d24p+18,  // 2^-50.5
    0x1.6c6cbc45dc8dep+15,  // 2^-50.5
    0x1.5c9508c58aafap+35,  // 2^-50.5
    0x1.37f5a95526dd5p+40,  // 2^-50.5
    0x1.698ed00ce547ap+39,  // 2^-50.4
    0x1.5a4fbea3a16b6p+14,  // 2^-50.4
    0x1.2c955335f19b3p+29,  // 2^-50.4
    0x1.2ed045771ed8dp+20,  // 2^-50.4
    0x1.38374e4ca0841p+52,  // 2^-50.4
    0x1.46546a5bd73ccp+38,  // 2^-50.4
    0x1.e1dcc9111b506p+29,  // 2^-50.4
    0x1.43e0ae1df09b4p+47,  // 2^-50.3
    0x1.635e3d74befcap+16,  // 2^-50.3
    0x1.13b412ea2182dp+51,  // 2^-50.3
    0x1.2d97c7f3321d2p+4,   // 2^-50.3
    0x1.ab41b09886feap+4,   // 2^-50.3
    0x1.2419db13f80a0p+49,  // 2^-50.2
    0x1.03928f1ebce42p+34,  // 2^-50.2
    0x1.4456bdcf64b08p+26,  // 2^-50.2
    0x1.9eb7148f354d6p+24,  // 2^-50.1
    0x1.a9adcc7f96cf0p+20,  // 2^-50.1
    0x1.0dec1da5fa53fp+18,  // 2^-50.1
    0x1.4832c1016648ep+13,  // 2^-50.1
    0x1.5fdbbe9bba775p+4,   // 2^-50.1
    0x1.64ac3e719da9ap+49,  // 2^-50.0
    0x1.23f8c5bcf003ep+12,  // 2^-50.0
    0x1.55202aefde314p+32,  // 2^-49.9
    0x1.4fb46d48435dbp+19,  // 2^-49.9
    0x1.b7099e6806f3cp+10,  // 2^-49.9
    0x1.065c829d68730p+45,  // 2^-49.9
    0x1.2a738888a9978p+8,   // 2^-49.9
    0x1.d0f4a996ed424p+6,   // 2^-49.9
    0x1.07e4cef4cbd98p+6,   // 2^-49.9
    0x1.21cfda23b2280p+10,  // 2^-49.8
    0x1.344ba16f4f99ap+22,  // 2^-49.8
    0x1.16c24ac73efa3p+45,  // 2^-49.8
    0x1.272812f115816p+45,  // 2^-49.7
    0x1.69815aff42738p+23,  // 2^-49.6
    0x1.3f42595fb11b4p+21,  // 2^-49.5
    0x1.fcbb0b4b35339p+41,  // 2^-49.5
    0x1.c60a3222f057ap+50,  // 2^-49.5
    0x1.3fb16a2968f82p+28,  // 2^-49.5
    0x1.ec4c2182196d5p+13,  // 2^-49.5
    0x1.bf9b3c6059d24p+19,  // 2^-49.5
    0x1.5a4fbea3a16b6p+15,  // 2^-49.4
    0x1.2ed045771ed8dp+21,  // 2^-49.4
    0x1.46546a5bd73ccp+39,  // 2^-49.4
    0x1.43e0ae1df09b4p+48,  // 2^-49.3
    0x1.494736ce0536dp+11,  // 2^-49.3
    0x1.bfad4cccfe634p+8,   // 2^-49.3
    0x1.5cb77f3131f1bp+7,   // 2^-49.3
    0x1.42cc74024ba33p+9,   // 2^-49.3
    0x1.0b076cf469628p+33,  // 2^-49.1
    0x1.4832c1016648ep+14,  // 2^-49.1
    0x1.f42d52c35675dp+46,  // 2^-49.0
    0x1.e3c78a997feeap+46,  // 2^-48.9
    0x1.065c829d68730p+46,  // 2^-48.9
    0x1.d361c26fa9677p+46,  // 2^-48.8
    0x1.fcbb0b4b35339p+42,  // 2^-48.5
    0x1.fc6d309f89140p+45,  // 2^-48.0
    0x1.fc87242e17c93p+44,  // 2^-47.7
    0x1.fcbb0b4b35339p+43,  // 2^-47.5
    0x1.1f718654613b4p+16,  // 2^-45.9
};

TEST(Trig, ArgumentsClosestToMultiplesOfHalfPi) {
  std::vector<double> arguments = kHardCases;
  // Both signs are checked, so the handling of negative arguments gets the same hard cases.
  for (double x : kHardCases) arguments.push_back(-x);
  ExpectBelowOneUlp(Function::kSin, arguments, "hard");
  ExpectBelowOneUlp(Function::kCos, arguments, "hard");
}

TEST(Trig, ArgumentsAroundEachBinadeAndTheLimit) {
  std::vector<double> arguments;
  // Covers every power of two from 2^-1074 to 2^52 together with its two neighbours; at 2^-1074
  // the lower neighbour is 0, the case where the exact sine is zero.
  for (int e = -1074; e < 53; ++e) {
    const double power = std::ldexp(1.0, e);
    arguments.insert(arguments.end(),
                     {power, std::nextafter(power, 0.0), std::nextafter(power, kInfinity)});
  }
  // The largest double below kLimit, the last argument that must still give a number.
  arguments.push_back(std::nextafter(kLimit, 0.0));
  arguments.push_back(std::numeric_limits<double>::denorm_min());
  ExpectBelowOneUlp(Function::kSin, arguments, "binade");
  ExpectBelowOneUlp(Function::kCos, arguments, "binade");
}

TEST(Trig, ExactValues) {
  EXPECT_EQ(Sin(0.0).Value(), 0.0L);
  // The sign of a zero argument must carry through to the sine, so both signs are checked with
  // signbit as well as by value.
  EXPECT_FALSE(std::signbit(Sin(0.0).Value()));
  EXPECT_EQ(Sin(-0.0).Value(), 0.0L);
  EXPECT_TRUE(std::signbit(Sin(-0.0).Value()));
  EXPECT_EQ(Cos(0.0).Value(), 1.0L);
  EXPECT_EQ(Cos(-0.0).Value(), 1.0L);
  // Below 2^-32 the sine rounds to its argument and the cosine to 1.
  for (double tiny : {std::numeric_limits<double>::denorm_min(), 0x1p-1022, 1e-300, 0x1p-33}) {
    // These are exact comparisons of the long double values, not tolerances.
    EXPECT_EQ(Sin(tiny).Value(), static_cast<long double>(tiny)) << tiny;
    EXPECT_EQ(Sin(-tiny).Value(), -static_cast<long double>(tiny)) << tiny;
    EXPECT_EQ(Cos(tiny).Value(), 1.0L) << tiny;
    EXPECT_EQ(Cos(-tiny).Value(), 1.0L) << tiny;
  }
}

TEST(Trig, NaNFromTheLimitOnWithoutAFailure) {
  // Everything from 2^53 upward, along with both infinities and both NaNs, must give NaN; an
  // exception thrown here would fail the test.
  for (double x : {kLimit, -kLimit, std::nextafter(kLimit, kInfinity), 1e300,
                   std::numeric_limits<double>::max(), kInfinity, -kInfinity, kNaN, -kNaN}) {
    EXPECT_TRUE(Sin(x).IsNaN()) << x;
    EXPECT_TRUE(Cos(x).IsNaN()) << x;
  }
  // The largest double just under the limit, with either sign, must still give a number.
  EXPECT_FALSE(Sin(std::nextafter(kLimit, 0.0)).IsNaN());
  EXPECT_FALSE(Cos(-std::nextafter(kLimit, 0.0)).IsNaN());
}

TEST(Trig, OddSineEvenCosine) {
  for (double x : RandomArguments(2000)) {
    // The symmetry must hold bit for bit, not just within an ulp.
    EXPECT_EQ(Sin(-x).Value(), -Sin(x).Value()) << std::hexfloat << x;
    EXPECT_EQ(Cos(-x).Value(), Cos(x).Value()) << std::hexfloat << x;
  }
}

}  // namespace
}  // namespace arvelle
