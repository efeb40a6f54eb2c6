#include "core/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/number_text.h"
#include "failure_message.h"

namespace arvelle {
namespace {

// Any nonzero value over either zero raises EZeroDivide, whatever the signs. Zero over zero raises
// EInvalidOp for either sign of zero.
TEST(ExtendedFaults, DivisionByZero) {
  EXPECT_THROW(Extended(360.0) / 0.0, EZeroDivide);
  EXPECT_THROW(Extended(-1.0) / -0.0, EZeroDivide);
  EXPECT_THROW(Extended(0.0) / 0.0, EInvalidOp);
  EXPECT_THROW(Extended(-0.0) / 0.0, EInvalidOp);
}

// EZeroDivide is caught as an EMathError and EInvalidOp as an Exception. The try blocks then check
// the message of each.
TEST(ExtendedFaults, EveryFaultIsAMathError) {
  EXPECT_THROW(Extended(1.0) / 0.0, EMathError);
  EXPECT_THROW(Extended(0.0) / 0.0, Exception);
  try {
    Extended(0.0) / 0.0;
  } catch (const EInvalidOp& e) {
    EXPECT_EQ(e.Message(), "Invalid floating point operation");
  }
  try {
    Extended(1.0) / 0.0;
  } catch (const EZeroDivide& e) {
    EXPECT_EQ(e.Message(), "Floating point division by zero");
  }
}

TEST(ExtendedFaults, OverflowOfTheExtendedRangeAndOfADoubleStore) {
  const Extended huge = Extended::FromBits({~std::uint64_t{0}, 0x7FFE});  // the largest value
  EXPECT_THROW(huge * 2.0, EOverflow);
  EXPECT_THROW(huge + huge, EOverflow);
  // (1e200)^2 = 1e400 fits the extended range, so only the store to a double throws; (1e150)^2 =
  // 1e300 fits both.
  EXPECT_THROW(Sqr(1e200).ToDouble(), EOverflow);
  EXPECT_NO_THROW(Sqr(1e150).ToDouble());
  try {
    Sqr(1e200).ToDouble();
  } catch (const EOverflow& e) {
    EXPECT_EQ(e.Message(), "Floating point overflow");
  }
}

// Every operation of the calculation's expressions, at the edge of its fault.
struct FaultCase {
  const char* name;
  std::function<void()> operation;
  const char* message;  // "" when the operation passes
};

class ExtendedFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(ExtendedFaultTest, RaisesItsFaultBeforeAnythingIsStored) {
  EXPECT_EQ(test::FailureMessage(GetParam().operation), GetParam().message);
}

// 10^4932 lies just below the extended format's largest value, about 1.19e4932.
Extended Huge() { return CellTextToNumber("1e4932"); }
const double kMaxDouble = std::numeric_limits<double>::max();
// DBL_MAX has an odd significand, so DBL_MAX + 2^970, exactly half way to 2^1024, rounds up.
const double kHalfUlpOfMaxDouble = std::ldexp(1.0, 970);

constexpr const char* kOverflow = "Floating point overflow";
constexpr const char* kZeroDivide = "Floating point division by zero";
constexpr const char* kInvalidOp = "Invalid floating point operation";

INSTANTIATE_TEST_SUITE_P(
    Operators, ExtendedFaultTest,
    testing::Values(
        FaultCase{"sum_beyond_the_range", [] { return Huge() + Huge(); }, kOverflow},
        FaultCase{"sum_within_the_range", [] { return Huge() + -Huge(); }, ""},
        FaultCase{"difference_beyond_the_range", [] { return Huge() - -Huge(); }, kOverflow},
        FaultCase{"difference_within_the_range", [] { return Huge() - Huge(); }, ""},
        FaultCase{"product_beyond_the_range", [] { return Huge() * 10.0; }, kOverflow},
        FaultCase{"product_within_the_range", [] { return Huge() * 0.1; }, ""},
        FaultCase{"quotient_beyond_the_range", [] { return Huge() / 0.1; }, kOverflow},
        FaultCase{"quotient_within_the_range", [] { return Huge() / 10.0; }, ""},
        FaultCase{"non_zero_by_zero", [] { return Extended(360.0) / 0.0; }, kZeroDivide},
        FaultCase{"negative_by_negative_zero", [] { return Extended(-1.0) / -0.0; }, kZeroDivide},
        FaultCase{"zero_by_zero", [] { return Extended(0.0) / 0.0; }, kInvalidOp},
        FaultCase{"store_of_a_value_beyond_the_largest_double",
                  [] { return (Extended(kMaxDouble) * 2.0).ToDouble(); }, kOverflow},
        FaultCase{"store_of_the_tie_above_the_largest_double",
                  [] { return (Extended(kMaxDouble) + kHalfUlpOfMaxDouble).ToDouble(); },
                  kOverflow},
        FaultCase{"store_rounding_down_to_the_largest_double",
                  [] { return (Extended(kMaxDouble) + kHalfUlpOfMaxDouble / 2).ToDouble(); }, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// 1e-600 fits the extended range but stores to a double as 0 without an exception. tiny / 2
// underflows to 0 within Extended itself. The NaN from Sin of infinity stays NaN through a product
// and through division by zero.
TEST(ExtendedFaults, UnderflowAndNaNPassSilently) {
  EXPECT_EQ((Extended(1e-300) * 1e-300).ToDouble(), 0.0);
  const Extended tiny = Extended::FromBits({1, 0});  // the smallest denormal
  EXPECT_EQ(tiny / 2.0, Extended(0.0));
  EXPECT_NE(tiny, Extended(0.0));
  const Extended nan = Sin(std::numeric_limits<double>::infinity());
  EXPECT_TRUE((nan * 3.0).IsNaN());
  EXPECT_TRUE((nan / 0.0).IsNaN());
}

// The product of two Extended values keeps bits that the double product 1060.66 * 1060.66 has
// already rounded away.
TEST(ExtendedArithmetic, KeepsTheSixtyFourBitSignificand) {
  // 1 + 2^-60 is lost in a double but kept in the extended format.
  const Extended sum = Extended(1.0) + std::ldexp(1.0, -60);
  EXPECT_NE(sum, Extended(1.0));
  EXPECT_EQ(sum.ToDouble(), 1.0);
  EXPECT_EQ(Sqr(1060.66), Extended(1060.66) * 1060.66);
  EXPECT_NE(Sqr(1060.66), Extended(1060.66 * 1060.66));
}

// The largest double below 2^53 still gives a number. At a magnitude of 2^53, at infinity and for
// a NaN argument, the result is NaN.
TEST(ExtendedTrig, ExactAtZeroAndNaNFromTwoToThe53) {
  EXPECT_EQ(Sin(0.0), Extended(0.0));
  EXPECT_EQ(Cos(0.0), Extended(1.0));
  const double limit = std::ldexp(1.0, 53);
  EXPECT_FALSE(Sin(std::nextafter(limit, 0.0)).IsNaN());
  EXPECT_TRUE(Sin(limit).IsNaN());
  EXPECT_TRUE(Cos(-limit).IsNaN());
  EXPECT_TRUE(Cos(std::numeric_limits<double>::quiet_NaN()).IsNaN());
  EXPECT_TRUE(Sin(-std::numeric_limits<double>::infinity()).IsNaN());
}

}  // namespace
}  // namespace arvelle
