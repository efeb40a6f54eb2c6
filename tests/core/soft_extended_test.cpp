// The software back end against the FPU itself, on x86 where both exist: every operation
// on millions of operands, drawn so that the hard cases come up often (ties and near-ties
// of the rounding, denormal operands and results, results at the overflow edge,
// cancellation, huge exponent differences, NaNs), must give the same 80 bits or the same
// fault.
#include "core/detail/extended_common.h"

#if ARVELLE_HAS_X87_LONG_DOUBLE

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "core/detail/soft_extended.h"
#include "core/detail/x87_extended.h"
#include "core/errors.h"
#include "core/number_text.h"

namespace arvelle {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// The 128-bit product of a and b: the low half returned, the high half in `high`.
std::uint64_t Multiply128(std::uint64_t a, std::uint64_t b, std::uint64_t& high) {
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  return (middle << 32) | (lowLow & 0xFFFFFFFF);
}

std::string Show(ExtendedBits bits) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", bits.signExponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

// What an operation gave: its 80 bits, or the fault it raised.
struct Outcome {
  ExtendedBits bits;
  std::string fault;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename Operation>
Outcome Observe(Operation operation) {
  try {
    return {operation().Bits(), ""};
  } catch (const EOverflow&) {
    return {{}, "EOverflow"};
  } catch (const EZeroDivide&) {
    return {{}, "EZeroDivide"};
  } catch (const EInvalidOp&) {
    return {{}, "EInvalidOp"};
  }
}

std::string Show(const Outcome& outcome) {
  return outcome.fault.empty() ? Show(outcome.bits) : outcome.fault;
}

// Draws operands class by class.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Bits64() { return random_(); }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Coin() { return (random_() & 1) != 0; }

  // A significand with its integer bit set: random, short (few significant bits, so that
  // products and sums land on ties), or runs of ones and zeros.
  std::uint64_t Significand() {
    switch (Uniform(0, 3)) {
      case 0: {
        const int bits = Uniform(1, 40);
        const std::uint64_t value = (Bits64() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
        return value << (64 - bits);
      }
      case 1: {
        const int ones = Uniform(1, 64);
        std::uint64_t value = ones == 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> ones);
        if (Coin()) value ^= std::uint64_t{1} << Uniform(0, 62);
        return value | kIntegerBit;
      }
      default:
        return Bits64() | kIntegerBit;
    }
  }

  // A sign and exponent field: near 1.0, anywhere, at the bottom or at the top of the range.
  int Field() {
    switch (Uniform(0, 4)) {
      case 0:
        return Uniform(16383 - 80, 16383 + 80);
      case 1:
        return Uniform(1, 200);
      case 2:
        return Uniform(0x7FFE - 200, 0x7FFE);
      default:
        return Uniform(1, 0x7FFE);
    }
  }

  ExtendedBits Any() {
    const auto sign = static_cast<std::uint16_t>(Coin() ? 0x8000 : 0);
    const int kind = Uniform(0, 99);
    if (kind < 8) {  // a denormal
      return {Significand() >> Uniform(1, 63), sign};
    }
    if (kind < 10) return {0, sign};  // a zero
    if (kind < 11) {                  // a NaN, quiet or signalling
      std::uint64_t payload = (Bits64() >> 2) | (Coin() ? std::uint64_t{1} << 62 : 0);
      if (payload == 0) payload = 1;
      return {kIntegerBit | payload, static_cast<std::uint16_t>(sign | 0x7FFF)};
    }
    if (kind < 12) return {kIntegerBit, static_cast<std::uint16_t>(sign | 0x7FFF)};  // infinity
    return {Significand(), static_cast<std::uint16_t>(sign | Field())};
  }

  // A second operand related to `a`: a neighbour (cancellation, near-ties), or the same
  // significand at a chosen distance of exponents, or an unrelated value.
  ExtendedBits Partner(ExtendedBits a) {
    const int field = a.signExponent & 0x7FFF;
    if (field == 0 || field == 0x7FFF) return Any();
    ExtendedBits b = a;
    switch (Uniform(0, 3)) {
      case 0: {  // a few units in the last place away, same or other sign
        const auto step = static_cast<std::uint64_t>(Uniform(-3, 3));
        b.significand = a.significand + step;
        if ((b.significand & kIntegerBit) == 0) b.significand = a.significand;
        if (Coin()) b.signExponent ^= 0x8000;
        return b;
      }
      case 1: {  // the exponents 0 to 3, about 64 or about 128 apart, or very far apart
        static constexpr std::array<int, 7> kLow = {0, 61, 125, 1000, 16000, 0, 0};
        const int low = kLow[static_cast<std::size_t>(Uniform(0, 4))];
        const int distance = low + Uniform(0, 5);
        const int other = Coin() ? field - distance : field + distance;
        if (other < 1 || other > 0x7FFE) return Any();
        b.significand = Significand();
        b.signExponent = static_cast<std::uint16_t>((Coin() ? 0x8000 : 0) | other);
        return b;
      }
      default:
        return Any();
    }
  }

 private:
  std::mt19937_64 random_;
};

using Binary = std::function<Outcome(ExtendedBits, ExtendedBits)>;

// How often the hard cases came up among the results.
struct Tally {
  int denormals = 0;
  int overflows = 0;
  int zerosFromNonZeros = 0;
  int nans = 0;
  int ties = 0;  // exact halves between two neighbours, where one is known
};

// Whether the product of two normal values is an exact tie at the 64-bit rounding.
bool ProductIsATie(ExtendedBits a, ExtendedBits b) {
  const auto normal = [](ExtendedBits x) {
    const int field = x.signExponent & 0x7FFF;
    return field != 0 && field != 0x7FFF;
  };
  if (!normal(a) || !normal(b)) return false;
  std::uint64_t high = 0;
  const std::uint64_t low = Multiply128(a.significand, b.significand, high);
  // The product has 128 bits or 127; the bits below the 64 kept are 1 then zeros.
  return (high >> 63) != 0 ? low == kIntegerBit : (low << 1) == kIntegerBit;
}

// Whether a + b (b negated for a difference) of two normal values with exponents at most
// 62 apart is an exact tie at the 64-bit rounding.
bool SumIsATie(ExtendedBits a, ExtendedBits b, bool subtract) {
  __extension__ typedef unsigned __int128 Wide;
  const int aField = a.signExponent & 0x7FFF, bField = b.signExponent & 0x7FFF;
  if (aField == 0 || aField == 0x7FFF || bField == 0 || bField == 0x7FFF) return false;
  if (aField < bField) std::swap(a, b);  // the magnitude of the result stays the same
  const int distance = (a.signExponent & 0x7FFF) - (b.signExponent & 0x7FFF);
  if (distance > 62) return false;
  const bool opposite = ((a.signExponent ^ b.signExponent) & 0x8000) != 0;
  const Wide larger = Wide{a.significand} << distance;
  const Wide sum = opposite != subtract
                       ? (larger > b.significand ? larger - b.significand : b.significand - larger)
                       : larger + b.significand;
  if (sum == 0) return false;
  int bits = 0;
  for (Wide rest = sum; rest != 0; rest >>= 1) ++bits;
  if (bits <= 64) return false;  // exact
  const Wide dropped = sum & ((Wide{1} << (bits - 64)) - 1);
  return dropped == Wide{1} << (bits - 65);
}

bool SumIsATie(ExtendedBits a, ExtendedBits b) { return SumIsATie(a, b, false); }
bool DifferenceIsATie(ExtendedBits a, ExtendedBits b) { return SumIsATie(a, b, true); }

template <typename Op>
Tally ExpectSameAsFpu(const char* name, Op op, int count, std::uint64_t seed,
                      bool (*isTie)(ExtendedBits, ExtendedBits) = nullptr) {
  Operands draw(seed);
  Tally tally;
  int differences = 0;
  for (int i = 0; i < count && differences < 10; ++i) {
    const ExtendedBits a = draw.Any();
    const ExtendedBits b = draw.Coin() ? draw.Partner(a) : draw.Any();
    const Outcome fpu =
        Observe([&] { return op(X87Extended::FromBits(a), X87Extended::FromBits(b)); });
    const Outcome soft =
        Observe([&] { return op(SoftExtended::FromBits(a), SoftExtended::FromBits(b)); });
    if (fpu != soft) {
      ++differences;
      ADD_FAILURE() << name << " " << Show(a) << " " << Show(b) << ": FPU " << Show(fpu)
                    << ", software " << Show(soft);
    }
    const int field = fpu.bits.signExponent & 0x7FFF;
    tally.overflows += fpu.fault == "EOverflow";
    tally.denormals += fpu.fault.empty() && field == 0 && fpu.bits.significand != 0;
    tally.nans += field == 0x7FFF;
    tally.ties += isTie != nullptr && fpu.fault.empty() && isTie(a, b);
    tally.zerosFromNonZeros +=
        fpu.fault.empty() && fpu.bits.significand == 0 && a.significand != 0 && b.significand != 0;
  }
  std::printf("%s: %d denormal results, %d overflows, %d zeros from non-zero operands, %d NaNs",
              name, tally.denormals, tally.overflows, tally.zerosFromNonZeros, tally.nans);
  if (isTie != nullptr) std::printf(", %d exact ties", tally.ties);
  std::printf("\n");
  // The draws are fixed, so each hard case must keep coming up.
  EXPECT_GT(tally.denormals, 1000) << name;
  EXPECT_GT(tally.overflows, 1000) << name;
  EXPECT_GT(tally.zerosFromNonZeros, 1000) << name;
  EXPECT_GT(tally.nans, 1000) << name;
  return tally;
}

constexpr int kOperandsPerOperation = 500000;

TEST(SoftExtendedLikeTheFpu, Addition) {
  const Tally tally = ExpectSameAsFpu(
      "+", [](auto a, auto b) { return a + b; }, kOperandsPerOperation, 1, SumIsATie);
  EXPECT_GT(tally.ties, 1000);
}

TEST(SoftExtendedLikeTheFpu, Subtraction) {
  const Tally tally = ExpectSameAsFpu(
      "-", [](auto a, auto b) { return a - b; }, kOperandsPerOperation, 2, DifferenceIsATie);
  EXPECT_GT(tally.ties, 1000);
}

TEST(SoftExtendedLikeTheFpu, Multiplication) {
  const Tally tally = ExpectSameAsFpu(
      "*", [](auto a, auto b) { return a * b; }, kOperandsPerOperation, 3, ProductIsATie);
  EXPECT_GT(tally.ties, 1000);
}

TEST(SoftExtendedLikeTheFpu, Division) {
  ExpectSameAsFpu(
      "/", [](auto a, auto b) { return a / b; }, kOperandsPerOperation, 4);
}

TEST(SoftExtendedLikeTheFpu, DivisionWithExactAndNearlyTiedQuotients) {
  // a = b * k with k a small odd integer, scaled so that the quotient k x 2^s straddles
  // the last bit kept (of a denormal, or of a normal result when a is then nudged by one
  // unit): the quotient is then an exact tie or just beside one.
  Operands draw(5);
  int differences = 0;
  for (int i = 0; i < kOperandsPerOperation && differences < 10; ++i) {
    const int bits = draw.Uniform(1, 40);
    const std::uint64_t b = ((draw.Bits64() >> (64 - bits)) | 1 | std::uint64_t{1} << (bits - 1))
                            << (64 - bits);
    const auto k = static_cast<std::uint64_t>(draw.Uniform(1, 1 << 20) * 2 + 1);
    std::uint64_t exact = 0;
    if (__builtin_mul_overflow(b >> (64 - bits), k, &exact)) continue;
    const int shift = std::countl_zero(exact);
    ExtendedBits dividend = {exact << shift, 0};
    ExtendedBits divisor = {b, static_cast<std::uint16_t>(draw.Uniform(16383, 20000))};
    // The quotient's exponent, near the bottom of the range or anywhere.
    const int field = draw.Coin() ? draw.Uniform(-70, 5) : draw.Uniform(1, 30000);
    const int dividendField = field + (divisor.signExponent - 16383);
    if (dividendField < 1 || dividendField > 0x7FFE) continue;
    dividend.signExponent = static_cast<std::uint16_t>(dividendField);
    dividend.significand += static_cast<std::uint64_t>(draw.Uniform(-1, 1));
    if ((dividend.significand & kIntegerBit) == 0) continue;
    if (draw.Coin()) dividend.signExponent |= 0x8000;
    const Outcome fpu =
        Observe([&] { return X87Extended::FromBits(dividend) / X87Extended::FromBits(divisor); });
    const Outcome soft =
        Observe([&] { return SoftExtended::FromBits(dividend) / SoftExtended::FromBits(divisor); });
    if (fpu != soft) {
      ++differences;
      ADD_FAILURE() << Show(dividend) << " / " << Show(divisor) << ": FPU " << Show(fpu)
                    << ", software " << Show(soft);
    }
  }
}

TEST(SoftExtendedLikeTheFpu, ComparisonsAndRoundingToAnInteger) {
  Operands draw(6);
  for (int i = 0; i < kOperandsPerOperation / 4; ++i) {
    ExtendedBits a = draw.Any();
    const ExtendedBits b = draw.Coin() ? draw.Partner(a) : draw.Any();
    const auto fpu = X87Extended::FromBits(a) <=> X87Extended::FromBits(b);
    const auto soft = SoftExtended::FromBits(a) <=> SoftExtended::FromBits(b);
    ASSERT_EQ(fpu, soft) << Show(a) << " " << Show(b);
    // Values about 1 to 2^66, where the rounding to an integer has something to do.
    if ((a.signExponent & 0x7FFF) != 0x7FFF && (a.signExponent & 0x7FFF) != 0) {
      a.signExponent = static_cast<std::uint16_t>((a.signExponent & 0x8000) |
                                                  draw.Uniform(16383 - 3, 16383 + 66));
    }
    ASSERT_EQ(X87Extended::FromBits(a).RoundedToInteger().Bits(),
              SoftExtended::FromBits(a).RoundedToInteger().Bits())
        << Show(a);
  }
}

TEST(SoftExtendedLikeTheFpu, ConversionsFromAndToDouble) {
  Operands draw(7);
  int differences = 0;
  for (int i = 0; i < kOperandsPerOperation && differences < 10; ++i) {
    // Any double, subnormals, infinities and NaNs included, widens to the same bits.
    const auto raw = draw.Bits64();
    const double d = std::bit_cast<double>(raw);
    ASSERT_EQ(X87Extended(d).Bits(), SoftExtended(d).Bits()) << std::hexfloat << d;
    ASSERT_EQ(X87Extended::FromInteger(raw).Bits(), SoftExtended::FromInteger(raw).Bits()) << raw;
    // Extended values whose 11 dropped bits are a tie or beside one, at the bottom of the
    // double range (subnormal results), at its top (overflow) and anywhere.
    ExtendedBits e = draw.Any();
    if ((e.signExponent & 0x7FFF) != 0x7FFF && (e.signExponent & 0x7FFF) != 0) {
      static constexpr std::array<int, 4> kCentre = {16383 - 1022, 16383 - 1074, 16383 + 1023,
                                                     16383};
      const int centre = kCentre[static_cast<std::size_t>(draw.Uniform(0, 3))];
      e.signExponent =
          static_cast<std::uint16_t>((e.signExponent & 0x8000) | (centre + draw.Uniform(-60, 2)));
      if (draw.Coin()) {
        const int dropped = draw.Uniform(11, 63);
        e.significand &= ~((std::uint64_t{1} << dropped) - 1);
        e.significand |= std::uint64_t{1} << (dropped - 1);
        e.significand += static_cast<std::uint64_t>(draw.Uniform(-1, 1));
        e.significand |= kIntegerBit;
      }
    }
    const auto stored = [](auto value) -> std::string {
      try {
        const double narrowed = value.ToDouble();
        char text[32];
        std::snprintf(text, sizeof text, "%016llx",
                      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(narrowed)));
        return text;
      } catch (const EOverflow&) {
        return "EOverflow";
      }
    };
    const std::string fpu = stored(X87Extended::FromBits(e));
    const std::string soft = stored(SoftExtended::FromBits(e));
    if (fpu != soft) {
      ++differences;
      ADD_FAILURE() << "ToDouble " << Show(e) << ": FPU " << fpu << ", software " << soft;
    }
  }
}

TEST(SoftExtendedLikeTheFpu, TheFaultsOfBothBackEnds) {
  const auto faults = [](auto zero, auto one, auto largest) {
    return std::array<Outcome, 5>{
        Observe([&] { return one / zero; }), Observe([&] { return zero / zero; }),
        Observe([&] { return -one / -zero; }), Observe([&] { return largest * largest; }),
        Observe([&] { return largest + largest; })};
  };
  const ExtendedBits largest = {~std::uint64_t{0}, 0x7FFE};
  const auto fpu = faults(X87Extended(0.0), X87Extended(1.0), X87Extended::FromBits(largest));
  const auto soft = faults(SoftExtended(0.0), SoftExtended(1.0), SoftExtended::FromBits(largest));
  const std::array<const char*, 5> expected = {"EZeroDivide", "EInvalidOp", "EZeroDivide",
                                               "EOverflow", "EOverflow"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fpu[i].fault, expected[i]) << i;
    EXPECT_EQ(soft[i].fault, expected[i]) << i;
  }
  EXPECT_THROW(SoftExtended::FromBits(largest).ToDouble(), EOverflow);
}

TEST(PowersOfTen, EachIsTheNearestExtendedValue) {
  // Each text applies a single power of ten, which must be the one glibc's strtold gives.
  for (int k = 0; k <= 4608; ++k) {
    if (!(k < 32 || (k % 32 == 0 && k < 512) || k % 512 == 0)) continue;
    const std::string text = "1e" + std::to_string(k);
    EXPECT_EQ(CellTextToNumber(text).Bits(),
              X87Extended::FromLongDouble(std::strtold(text.c_str(), nullptr)).Bits())
        << text;
  }
}

TEST(DecimalConstants, AQuotientOfExactIntegersIsTheNearestExtendedValue) {
  // The calculation's pi and the hundredth of the rounding are written as such quotients.
  EXPECT_EQ((X87Extended(3141592653.0) / 1e9).Bits(),
            X87Extended::FromLongDouble(3.141592653L).Bits());
  EXPECT_EQ((X87Extended(1.0) / 100.0).Bits(), X87Extended::FromLongDouble(0.01L).Bits());
}

}  // namespace
}  // namespace arvelle

#endif  // ARVELLE_HAS_X87_LONG_DOUBLE
