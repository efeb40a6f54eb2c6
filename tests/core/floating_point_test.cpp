/*
 * Checks that SetFloatingPointConfiguration puts the FPU back into its expected state:
 * round-to-nearest after another rounding mode was set, and, where long double is the x87 format,
 * the control word kX87ControlWord, under which 1 + 2^-60 keeps its low bit.
 */
#include "core/floating_point.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "core/detail/extended_common.h"
#if ARVELLE_HAS_X87_LONG_DOUBLE
#include "core/detail/x87_extended.h"
#endif

namespace arvelle {
namespace {

TEST(FloatingPointConfiguration, RoundsToNearestAgainAfterAnotherMode) {
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  SetFloatingPointConfiguration();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

#if ARVELLE_HAS_X87_LONG_DOUBLE
TEST(FloatingPointConfiguration, GivesTheX87ItsSixtyFourBitsBack) {
  // A runtime that starts the x87 at 53-bit precision loses 2^-60 beside 1.
  volatile double one = 1.0;
  // Volatile operands keep the compiler from folding these sums at whatever precision it assumes.
  volatile double tiny = std::ldexp(1.0, -60);
  SetX87ControlWord(0x027F);
  const bool lostAt53Bits = (X87Extended(one) + tiny).ToDouble() == 1.0 &&
                            (X87Extended(one) + tiny) - one == X87Extended(0.0);
  SetFloatingPointConfiguration();
  EXPECT_TRUE(lostAt53Bits);
  EXPECT_EQ(X87ControlWord(), kX87ControlWord);
  EXPECT_EQ(((X87Extended(one) + tiny) - one).ToDouble(), std::ldexp(1.0, -60));
}
#endif

}  // namespace
}  // namespace arvelle
