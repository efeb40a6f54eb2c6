/*
 * Raises the faults of Extended arithmetic and squares a double, widening x exactly first so that
 * the product is rounded only once.
 */
#include "core/extended.h"

#include <cfloat>
#include <cmath>

#include "core/errors.h"

namespace arvelle {

void Extended::ThrowOverflow() { throw EOverflow(); }

void Extended::ThrowDivisionByZero(long double dividend) {
  // A zero dividend makes the division 0 / 0.
  if (dividend == 0.0L) throw EInvalidOp();
  throw EZeroDivide();
}

Extended Sqr(double x) {
  const long double wide = x;
  return Extended::FromLongDouble(wide) * Extended::FromLongDouble(wide);
}

}  // namespace arvelle
