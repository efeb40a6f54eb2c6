// Sine and cosine in Extended operations only, so that every platform and every back end of
// Extended gives the same bits.
//
// The argument is reduced exactly in integers: |x| = q·pi/2 + r with |r| <= pi/4, r carried
// as two doubles hi + lo to 106 bits. A double below 2^53 comes no closer than 2^-60.5 to a
// multiple of pi/2 (0x1.6c6cbc45dc8dep+5, found by scripts/trig_hard_cases.py), so 256
// bits of 2/pi leave far more than the 64 bits the result needs even then. Taylor
// polynomials on [-pi/4, pi/4] finish the work; each result ends in one addition of a head
// computed exactly and a tail below a tenth of it, which keeps the error near 0.7 units in
// the last place at worst.
//
// The constants come from scripts/trig_constants.py.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "core/extended.h"

namespace arvelle {
namespace {

__extension__ typedef unsigned __int128 Uint128;

// From 2^53 radians on, the sine and cosine give up with a NaN.
constexpr double kTrigLimit = 9007199254740992.0;
// Below this the argument is its own reduction.
constexpr double kNoReduction = 0.785;

// 2/pi to 256 bits after the binary point.
constexpr std::uint64_t kTwoOverPi[4] = {
    0xa2f9836e4e441529,
    0xfc2757d1f534ddc0,
    0xdb6295993c439041,
    0xfe5163abdebbc561,
};
// pi/4 to 128 bits after the binary point.
constexpr std::uint64_t kPiOverFour[2] = {
    0xc90fdaa22168c234,
    0xc4c6628b80dc1cd1,
};

// An extended constant as a double and the exact rest of its 64-bit significand.
struct Coefficient {
  double hi;
  double lo;
};

// sin r = r + r^3 (c1 + c2 r^2 + ... + c9 r^16)
constexpr Coefficient kSinCoefficients[] = {
    {-0x1.5555555555555p-3, -0x1.5580000000000p-57},    // -1/3!
    {0x1.1111111111111p-7, 0x1.1200000000000p-63},      // +1/5!
    {-0x1.a01a01a01a01ap-13, -0x1.a000000000000p-73},   // -1/7!
    {0x1.71de3a556c734p-19, -0x1.c180000000000p-73},    // +1/9!
    {-0x1.ae64567f544e4p-26, 0x1.c080000000000p-80},    // -1/11!
    {0x1.6124613a86d09p-33, 0x1.f280000000000p-87},     // +1/13!
    {-0x1.ae7f3e733b81fp-41, -0x1.1e00000000000p-97},   // -1/15!
    {0x1.952c77030ad4ap-49, 0x1.ac80000000000p-103},    // +1/17!
    {-0x1.2f49b46814157p-57, -0x1.2600000000000p-112},  // -1/19!
};
// cos r = 1 - r^2/2 + r^4 (c2 + c3 r^2 + ... + c10 r^16)
constexpr Coefficient kCosCoefficients[] = {
    {0x1.5555555555555p-5, 0x1.5580000000000p-59},      // +1/4!
    {-0x1.6c16c16c16c17p-10, 0x1.f500000000000p-65},    // -1/6!
    {0x1.a01a01a01a01ap-16, 0x1.a000000000000p-76},     // +1/8!
    {-0x1.27e4fb7789f5cp-22, -0x1.cb80000000000p-76},   // -1/10!
    {0x1.1eed8eff8d898p-29, -0x1.2b00000000000p-83},    // +1/12!
    {-0x1.93974a8c07c9dp-37, -0x1.0600000000000p-92},   // -1/14!
    {0x1.ae7f3e733b81fp-45, 0x1.1e00000000000p-101},    // +1/16!
    {-0x1.6827863b97d97p-53, -0x1.ef00000000000p-107},  // -1/18!
    {0x1.e542ba4020225p-62, 0x1.e800000000000p-120},    // +1/20!
};
// The terms from the fourth on stay below 2^-17 of the result, so a coefficient rounded
// to a double is enough there; the leading ones need all 64 bits.
constexpr int kFullCoefficients = 3;

// |x| = quadrant·pi/2 + hi + lo, with |hi + lo| <= pi/4 and |lo| below one unit of hi.
struct Reduced {
  unsigned quadrant;
  double hi;
  double lo;
};

constexpr std::uint64_t kSignificandBits = (std::uint64_t{1} << 52) - 1;
constexpr int kExponentBias = 1023;

// 2^exponent for a normal double's exponent.
double PowerOfTwo(int exponent) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + kExponentBias) << 52);
}

// x with its bits below 2^-bits cut off (|x| < 2^(62 - bits)).
double Truncated(double x, int bits) {
  return static_cast<double>(static_cast<std::int64_t>(x * PowerOfTwo(bits))) * PowerOfTwo(-bits);
}

// Payne–Hanek reduction for pi/4 <= x < 2^53. x = m / 2^shift with a 53-bit integer m,
// and x·2/pi = m·kTwoOverPi / 2^shift, whose integer part gives the quadrant and whose
// fraction, times pi/2, the reduced argument.
Reduced Reduce(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t m = (bits & kSignificandBits) | (kSignificandBits + 1);
  const int shift = kExponentBias + 52 - static_cast<int>(bits >> 52);  // 0 ... 53

  // product = m·2/pi in fixed point: word 0 the integer part, words 1 to 4 the fraction.
  std::uint64_t product[5];
  Uint128 carry = 0;
  for (int i = 3; i >= 0; --i) {
    const Uint128 t = static_cast<Uint128>(m) * kTwoOverPi[i] + carry;
    product[i + 1] = static_cast<std::uint64_t>(t);
    carry = t >> 64;
  }
  product[0] = static_cast<std::uint64_t>(carry);

  // Divide by 2^shift: the fraction of x·2/pi in five words, most significant first.
  unsigned quadrant = static_cast<unsigned>(product[0] >> shift) & 3;
  std::uint64_t fraction[5];
  for (int i = 0; i < 5; ++i) {
    const std::uint64_t next = i < 4 ? product[i + 1] : 0;
    fraction[i] = shift == 0 ? next : (product[i] << (64 - shift)) | (next >> shift);
  }

  // A fraction of one half or more belongs to the next quadrant, with r negative.
  const bool negative = (fraction[0] >> 63) != 0;
  if (negative) {
    ++quadrant;
    std::uint64_t borrow = 0;
    for (int i = 4; i >= 0; --i) {
      const std::uint64_t word = fraction[i];
      fraction[i] = 0 - word - borrow;
      borrow = (word | borrow) != 0 ? 1 : 0;
    }
  }

  // The leading 128 bits of |fraction|, which is at least 2^-61.2 (see the top of the file):
  // its first word is never zero, the loop only guards the indexes.
  int word = 0;
  while (word < 2 && fraction[word] == 0) ++word;
  const int zeros = std::countl_zero(fraction[word]);
  const auto bits_at = [&](int i) { return i < 5 ? fraction[i] : std::uint64_t{0}; };
  const auto aligned = [&](int i) {
    return zeros == 0 ? bits_at(i) : (bits_at(i) << zeros) | (bits_at(i + 1) >> (64 - zeros));
  };
  const std::uint64_t u1 = aligned(word);
  const std::uint64_t u0 = aligned(word + 1);

  // r = |fraction|·pi/2: the high half of (u1, u0)·kPiOverFour, normalised.
  const Uint128 p11 = static_cast<Uint128>(u1) * kPiOverFour[0];
  const Uint128 p10 = static_cast<Uint128>(u1) * kPiOverFour[1];
  const Uint128 p01 = static_cast<Uint128>(u0) * kPiOverFour[0];
  const Uint128 p00 = static_cast<Uint128>(u0) * kPiOverFour[1];
  const Uint128 middle =
      (p00 >> 64) + static_cast<std::uint64_t>(p10) + static_cast<std::uint64_t>(p01);
  Uint128 r = p11 + (p10 >> 64) + (p01 >> 64) + (middle >> 64);
  // fraction = (u1, u0)·2^-(128 + 64·word + zeros) and pi/2 = kPiOverFour·2^-127.
  int scale = -127 - 64 * word - zeros;
  if ((r >> 127) == 0) {
    r = (r << 1) | (static_cast<std::uint64_t>(middle) >> 63);
    scale -= 1;
  }

  constexpr std::uint64_t kLow53 = (std::uint64_t{1} << 53) - 1;
  double hi = static_cast<double>(static_cast<std::uint64_t>(r >> 75)) * PowerOfTwo(scale + 75);
  double lo =
      static_cast<double>(static_cast<std::uint64_t>(r >> 22) & kLow53) * PowerOfTwo(scale + 22);
  if (negative) {
    hi = -hi;
    lo = -lo;
  }
  return {quadrant, hi, lo};
}

Reduced ReduceAbs(double x) {
  if (x < kNoReduction) return {0, x, 0.0};
  return Reduce(x);
}

Extended Full(const Coefficient& c) { return Extended(c.hi) + Extended(c.lo); }

Extended Horner(std::span<const Coefficient> c, Extended z) {
  Extended sum = c.back().hi;
  for (std::size_t i = c.size() - 1; i-- > 0;)
    sum = sum * z + (i < kFullCoefficients ? Full(c[i]) : Extended(c[i].hi));
  return sum;
}

// sin(a + b) with a the leading 21 bits of the argument, whose cube is exact in 64 bits:
// hi + (lo + c1·a^3 + c1·(r^3 - a^3) + r^5·P(r^2)). Only the first two additions and the
// product c1·a^3 round at the scale of the tail, which stays below a tenth of the result.
Extended SinReduced(const Reduced& r) {
  const double a = Truncated(r.hi, 21);
  const Extended lead(a);
  const Extended rest = Extended(r.hi - a) + Extended(r.lo);
  const Extended three(3.0);
  const Extended cube_beyond_lead =
      rest * (three * lead * lead + three * lead * rest + rest * rest);
  const Extended argument = Extended(r.hi) + Extended(r.lo);
  const Extended square = argument * argument;
  const Extended c1 = Full(kSinCoefficients[0]);
  const Extended higher =
      argument * square * square * Horner(std::span(kSinCoefficients).subspan(1), square);
  const Extended tail =
      Extended(r.lo) + (c1 * (lead * lead * lead) + (c1 * cube_beyond_lead + higher));
  return Extended(r.hi) + tail;
}

// cos(a + b) with a the leading 31 bits of the argument: 1 - a^2/2 is exact in 64 bits,
// and the rest, -(b(2a + b))/2 + r^4·Q(r^2), stays below 2^-6.
Extended CosReduced(const Reduced& r) {
  const double a = Truncated(r.hi, 31);
  const Extended lead(a);
  const Extended rest = Extended(r.hi - a) + Extended(r.lo);
  const Extended head = Extended(1.0) - lead * lead * Extended(0.5);
  const Extended argument = Extended(r.hi) + Extended(r.lo);
  const Extended square = argument * argument;
  const Extended tail = square * square * Horner(kCosCoefficients, square) -
                        rest * (lead + lead + rest) * Extended(0.5);
  return head + tail;
}

Extended NotANumber() { return Extended(std::numeric_limits<double>::quiet_NaN()); }

}  // namespace

Extended Sin(double radians) {
  const double x = std::fabs(radians);
  if (!(x < kTrigLimit)) return NotANumber();
  const Reduced r = ReduceAbs(x);
  const Extended value = (r.quadrant & 1) != 0 ? CosReduced(r) : SinReduced(r);
  const bool negate = ((r.quadrant & 2) != 0) != std::signbit(radians);
  return negate ? -value : value;
}

Extended Cos(double radians) {
  const double x = std::fabs(radians);
  if (!(x < kTrigLimit)) return NotANumber();
  const Reduced r = ReduceAbs(x);
  const Extended value = (r.quadrant & 1) != 0 ? SinReduced(r) : CosReduced(r);
  const bool negate = ((r.quadrant + 1) & 2) != 0;
  return negate ? -value : value;
}

}  // namespace arvelle
