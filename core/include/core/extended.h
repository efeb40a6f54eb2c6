#pragma once
// Arithmetic in the 80-bit extended format of the x86 floating-point unit, with the
// faults checked explicitly at each operation instead of trapped by the FPU.
//
// Every operation rounds to the nearest extended value, ties to even. An operation
// whose result cannot be represented throws before anything is stored:
//   0 / 0                         -> EInvalidOp
//   finite non-zero / 0           -> EZeroDivide
//   a result beyond the range     -> EOverflow   (about 1.19e4932)
//   ToDouble() beyond DBL_MAX     -> EOverflow
// Underflow and inexact results pass silently; a NaN operand gives a NaN.
//
// Two back ends give the same bits: the FPU's own `long double` where it is the x87
// format, and a software one everywhere else (or wherever ARVELLE_SOFT_EXTENDED is set).
//
// The back ends live in core/detail/ only because `Extended` is one of them, defined inline
// for speed: they are not for callers, and a direct include of one does not compile outside
// core (core's own tests and benchmarks reach them through arvelle_core_internals).
#define ARVELLE_EXTENDED_INCLUDING_BACK_END
#include "core/detail/extended_common.h"

#if defined(ARVELLE_SOFT_EXTENDED) || !ARVELLE_HAS_X87_LONG_DOUBLE
#include "core/detail/soft_extended.h"
namespace arvelle {
using Extended = SoftExtended;
}
#else
#include "core/detail/x87_extended.h"
namespace arvelle {
using Extended = X87Extended;
}
#endif
#undef ARVELLE_EXTENDED_INCLUDING_BACK_END

namespace arvelle {

// x raised to the power 2: x * x rounded once to the extended format.
Extended Sqr(double x);

// Sine and cosine of a double number of radians, to extended precision. For |x| of 2^53
// or more, an infinity or a NaN, both give a NaN without a failure.
Extended Sin(double radians);
Extended Cos(double radians);

}  // namespace arvelle
