#pragma once
// What the two back ends of `Extended` share: the bit layout of the 80-bit format and the
// faults they raise. Callers use core/extended.h.
#if !defined(ARVELLE_EXTENDED_INCLUDING_BACK_END) && !defined(ARVELLE_CORE_INTERNALS)
#error "A back end of Extended is core's own: include \"core/extended.h\""
#endif
#include <cfloat>
#include <cstdint>

// Whether `long double` is the x87 80-bit format, so that the native back end can be used.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define ARVELLE_HAS_X87_LONG_DOUBLE 1
#else
#define ARVELLE_HAS_X87_LONG_DOUBLE 0
#endif

namespace arvelle {

// The 80 bits of an extended value as the x87 stores them: the 64-bit significand with its
// explicit integer bit, and the sign above the 15-bit exponent (bias 16383; 0 for zeros
// and denormals, 0x7FFF for infinities and NaNs).
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;

  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

namespace extended_detail {

// EOverflow: a result beyond the extended range, or beyond the largest double when stored.
[[noreturn]] void ThrowOverflow();
// A division by zero: EInvalidOp for 0 / 0, EZeroDivide for any other dividend.
[[noreturn]] void ThrowDivisionByZero(bool dividendIsZero);

}  // namespace extended_detail
}  // namespace arvelle
