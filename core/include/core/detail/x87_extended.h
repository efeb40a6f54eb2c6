#pragma once
// The native back end of `Extended`: the x87's own `long double`, checked after each
// operation. Only for targets whose `long double` is the x87 80-bit format.
#if !defined(ARVELLE_EXTENDED_INCLUDING_BACK_END) && !defined(ARVELLE_CORE_INTERNALS)
#error "A back end of Extended is core's own: include \"core/extended.h\""
#endif
#include <cfloat>
#include <compare>
#include <cstdint>
#include <cstring>

#include "core/detail/extended_common.h"

namespace arvelle {

class X87Extended {
 public:
  constexpr X87Extended() = default;
  // Widening a double is exact.
  constexpr X87Extended(double value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  // Every 64-bit integer is exact in the extended format.
  static constexpr X87Extended FromInteger(std::uint64_t value) {
    return FromLongDouble(static_cast<long double>(value));
  }
  static constexpr X87Extended FromLongDouble(long double value) {
    X87Extended e;
    e.value_ = value;
    return e;
  }
  static X87Extended FromBits(ExtendedBits bits) {
    long double value = 0.0L;
    std::memcpy(&value, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<char*>(&value) + sizeof bits.significand, &bits.signExponent,
                sizeof bits.signExponent);
    return FromLongDouble(value);
  }

  constexpr long double ToLongDouble() const { return value_; }
  ExtendedBits Bits() const {
    ExtendedBits bits;
    std::memcpy(&bits.significand, &value_, sizeof bits.significand);
    std::memcpy(&bits.signExponent,
                reinterpret_cast<const char*>(&value_) + sizeof bits.significand,
                sizeof bits.signExponent);
    return bits;
  }
  bool IsNaN() const { return value_ != value_; }

  // Stores the value as a double, rounding to nearest; EOverflow when it rounds beyond
  // the largest double.
  double ToDouble() const {
    const double stored = static_cast<double>(value_);
    if (__builtin_isinf(stored) && !__builtin_isinf(value_)) [[unlikely]]
      extended_detail::ThrowOverflow();
    return stored;
  }

  // The value rounded to an integer, an exact half to the even neighbour, whatever rounding
  // mode the FPU is in; a zero keeps the sign of the value. A NaN stays a NaN.
  X87Extended RoundedToInteger() const;
  // The value times 2^power, exact while the result stays a normal extended value.
  X87Extended ScaledByPowerOfTwo(int power) const {
    return FromLongDouble(__builtin_ldexpl(value_, power));
  }

  friend X87Extended operator+(X87Extended a, X87Extended b) {
    return Checked(a.value_ + b.value_);
  }
  friend X87Extended operator-(X87Extended a, X87Extended b) {
    return Checked(a.value_ - b.value_);
  }
  friend X87Extended operator*(X87Extended a, X87Extended b) {
    return Checked(a.value_ * b.value_);
  }
  friend X87Extended operator/(X87Extended a, X87Extended b) {
    if (b.value_ == 0.0L && a.value_ == a.value_)
      extended_detail::ThrowDivisionByZero(a.value_ == 0.0L);
    return Checked(a.value_ / b.value_);
  }
  friend X87Extended operator-(X87Extended a) { return FromLongDouble(-a.value_); }

  friend bool operator==(X87Extended a, X87Extended b) { return a.value_ == b.value_; }
  friend std::partial_ordering operator<=>(X87Extended a, X87Extended b) {
    return a.value_ <=> b.value_;
  }

 private:
  // Finite operands never give an infinity except beyond the extended range.
  static X87Extended Checked(long double result) {
    if (__builtin_isinf(result)) [[unlikely]]
      extended_detail::ThrowOverflow();
    return FromLongDouble(result);
  }

  long double value_ = 0.0L;
};

inline X87Extended X87Extended::RoundedToInteger() const {
  constexpr long double kTwoTo63 = 9223372036854775808.0L;
  const long double magnitude = value_ < 0 ? -value_ : value_;
  if (!(magnitude < kTwoTo63)) return *this;  // an integer already, or a NaN
  // Beyond 2^63 the extended format holds no fraction bits, so the sum lands on an integer
  // (which one depends on the rounding mode) and taking 2^63 off again is exact; what the
  // mode chose is then corrected on the exact remainder.
  long double whole = (magnitude + kTwoTo63) - kTwoTo63;
  long double fraction = magnitude - whole;  // exact, between -1 and 1
  if (fraction > 0.5L) {
    whole += 1.0L;
    fraction -= 1.0L;
  } else if (fraction < -0.5L) {
    whole -= 1.0L;
    fraction += 1.0L;
  }
  // A tie left on an odd integer goes to the even neighbour on the other side of it.
  if ((fraction == 0.5L || fraction == -0.5L) && (static_cast<std::uint64_t>(whole) & 1) != 0) {
    whole += fraction > 0 ? 1.0L : -1.0L;
  }
  return FromLongDouble(__builtin_signbit(value_) ? -whole : whole);
}

}  // namespace arvelle
