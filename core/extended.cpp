#include "core/extended.h"

#include <cfloat>
#include <cmath>

#include "core/errors.h"

namespace arvelle {

namespace extended_detail {

void ThrowOverflow() { throw EOverflow(); }

void ThrowDivisionByZero(bool dividendIsZero) {
  if (dividendIsZero) throw EInvalidOp();
  throw EZeroDivide();
}

}  // namespace extended_detail

Extended Sqr(double x) { return Extended(x) * Extended(x); }

}  // namespace arvelle
