#pragma once
// The software back end of `Extended`: the x87 80-bit format reproduced bit for bit in
// integer arithmetic, for targets whose `long double` is something else (and, forced, on
// x86 to compare it with the FPU). Each operation rounds its exact result once to the
// nearest value, ties to even, at the full 64-bit significand; results below the normal
// range become denormals as the x87 makes them with underflow masked; a NaN operand gives
// the NaN the x87 would give. The faults are those of the native back end.
#if !defined(ARVELLE_EXTENDED_INCLUDING_BACK_END) && !defined(ARVELLE_CORE_INTERNALS)
#error "A back end of Extended is core's own: include \"core/extended.h\""
#endif
#include <bit>
#include <compare>
#include <cstdint>

#include "core/detail/extended_common.h"

namespace arvelle {

class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  // Widening a double is exact.
  SoftExtended(double value);  // NOLINT(google-explicit-constructor)
  // Every 64-bit integer is exact in the extended format.
  static SoftExtended FromInteger(std::uint64_t value);
  static constexpr SoftExtended FromBits(ExtendedBits bits) {
    SoftExtended e;
    e.bits_ = bits;
    return e;
  }
#if ARVELLE_HAS_X87_LONG_DOUBLE
  // The same bits as the x87's long double, for checks against the FPU.
  long double ToLongDouble() const;
#endif

  constexpr ExtendedBits Bits() const { return bits_; }
  bool IsNaN() const {
    return (bits_.signExponent & 0x7FFF) == 0x7FFF && (bits_.significand << 1) != 0;
  }

  // Stores the value as a double, rounding to nearest (double subnormals included);
  // EOverflow when it rounds beyond the largest double.
  double ToDouble() const;

  // The value rounded to an integer, an exact half to the even neighbour; a zero keeps the
  // sign of the value. A NaN stays a NaN.
  SoftExtended RoundedToInteger() const;
  // The value times 2^power, exact while the result stays a normal extended value.
  SoftExtended ScaledByPowerOfTwo(int power) const;

  friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b, false); }
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, b, true); }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a) {
    a.bits_.signExponent ^= 0x8000;
    return a;
  }

  friend bool operator==(SoftExtended a, SoftExtended b) {
    return (a <=> b) == std::partial_ordering::equivalent;
  }
  friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

 private:
  static SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract);

  ExtendedBits bits_;
};

inline SoftExtended::SoftExtended(double value) {
  const auto raw = std::bit_cast<std::uint64_t>(value);
  const auto sign = static_cast<std::uint16_t>((raw >> 48) & 0x8000);
  const auto exponent = static_cast<int>((raw >> 52) & 0x7FF);
  const std::uint64_t fraction = raw & ((std::uint64_t{1} << 52) - 1);
  if (exponent != 0 && exponent != 0x7FF) [[likely]] {
    bits_.significand = (std::uint64_t{1} << 63) | (fraction << 11);
    bits_.signExponent = static_cast<std::uint16_t>(sign | (exponent - 1023 + 16383));
  } else if (exponent == 0x7FF) {
    // An infinity, or a NaN made quiet as the x87 loads it.
    bits_.significand = (std::uint64_t{1} << 63) | (fraction << 11);
    if (fraction != 0) bits_.significand |= std::uint64_t{1} << 62;
    bits_.signExponent = static_cast<std::uint16_t>(sign | 0x7FFF);
  } else if (fraction == 0) {
    bits_.signExponent = sign;
  } else {
    // A double subnormal is a normal extended value.
    const int shift = std::countl_zero(fraction);
    bits_.significand = fraction << shift;
    bits_.signExponent = static_cast<std::uint16_t>(sign | (16383 - 1011 - shift));
  }
}

}  // namespace arvelle
