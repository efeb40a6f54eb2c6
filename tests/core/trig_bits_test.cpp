// Sin and Cos give the same bits on every platform and with every back end of Extended.
// The table holds correctly rounded values (from scripts/trig_rounded.py), which ours
// reach at these arguments, each written as an exact sum of two doubles. Unlike the
// comparison with MPFR, this test runs in the cross builds too.
#include <gtest/gtest.h>

#include "core/extended.h"

namespace arvelle {
namespace {

struct TwoDoubles {
  double hi;
  double lo;
};

// An extended value as its nearest double and the exact rest, using Extended operations
// only, so that the comparison means the same with every back end.
TwoDoubles Split(Extended value) {
  const double hi = value.ToDouble();
  return {hi, (value - Extended(hi)).ToDouble()};
}

struct RoundedCase {
  double x;
  TwoDoubles sin;
  TwoDoubles cos;
};

const RoundedCase kRounded[] = {
    {0x1.6e05a694d0f72p-13,
     {0x1.6e05a675a3b88p-13, 0x1.9c00000000000p-70},
     {0x1.ffffff7d2af5fp-1, -0x1.b280000000000p-55}},
    {0x1.cb9538597b215p-1,
     {0x1.904e40ed6e472p-1, 0x1.2300000000000p-55},
     {0x1.3f37800f4c13ap-1, 0x1.7800000000000p-59}},
    {0x1.921fb542fe938p+0,
     {0x1.0000000000000p+0, -0x1.0000000000000p-64},
     {0x1.443e0469898ccp-32, 0x1.4580000000000p-86}},
    {0x1.cb9538597b215p+0,
     {0x1.f3284bf6db6fdp-1, -0x1.d180000000000p-55},
     {-0x1.c7d28b4667146p-3, -0x1.d000000000000p-58}},
    {0x1.921fb542fe938p+1,
     {0x1.443e0469898ccp-31, 0x1.4580000000000p-85},
     {-0x1.0000000000000p+0, 0x1.8000000000000p-63}},
    {0x1.58afea431c590p+2,
     {-0x1.903ffd4a4f909p-1, -0x1.7200000000000p-57},
     {0x1.3f49627b838cfp-1, 0x1.bd00000000000p-56}},
    {0x1.f6a4c688710ecp+2,
     {0x1.ffffff7d2a651p-1, -0x1.9900000000000p-55},
     {0x1.6e06711c654f9p-13, -0x1.0000000000000p-68}},
    {0x1.0000000000000p-1,
     {0x1.eaee8744b05f0p-2, -0x1.7800000000000p-58},
     {0x1.c1528065b7d50p-1, -0x1.8900000000000p-55}},
    {0x1.0000000000000p+0,
     {0x1.aed548f090ceep-1, 0x1.0800000000000p-59},
     {0x1.14a280fb5068cp-1, -0x1.b700000000000p-55}},
    {0x1.0000000000000p+1,
     {0x1.d18f6ead1b446p-1, -0x1.0300000000000p-56},
     {-0x1.aa22657537205p-2, 0x1.6f00000000000p-56}},
    {0x1.8000000000000p+1,
     {0x1.210386db6d55bp-3, 0x1.3c80000000000p-57},
     {-0x1.fae04be85e5d2p-1, -0x1.8400000000000p-55}},
    {0x1.4000000000000p+3,
     {-0x1.1689ef5f34f52p-1, -0x1.6700000000000p-55},
     {-0x1.ad9ac890c6b1fp-1, -0x1.0500000000000p-56}},
    {0x1.9000000000000p+6,
     {-0x1.03425b78c4db8p-1, -0x1.c000000000000p-59},
     {0x1.b981dbf665fdfp-1, 0x1.9000000000000p-55}},
    {0x1.e848000000000p+19,
     {-0x1.6664b2568d867p-2, -0x1.2680000000000p-56},
     {0x1.df9df9906d32cp-1, 0x1.ab80000000000p-55}},
    {0x1.c6bf526340000p+49,
     {0x1.b76f88136cebap-1, -0x1.b600000000000p-56},
     {-0x1.06c154609d33fp-1, 0x1.ea80000000000p-55}},
    {0x1.0000000000000p-20,
     {0x1.ffffffffffaabp-21, -0x1.5580000000000p-75},
     {0x1.ffffffffff000p-1, 0x0.0p+0}},
    {0x1.91eb851eb851fp-1,
     {0x1.69e4fd79ac743p-1, -0x1.3b00000000000p-56},
     {0x1.6a2ecb934b59ap-1, -0x1.f300000000000p-56}},
    {0x1.921fb54442d18p-1,
     {0x1.6a09e667f3bccp-1, 0x1.7a80000000000p-55},
     {0x1.6a09e667f3bcdp-1, -0x1.ec00000000000p-56}},
    {0x1.921fb54442d18p+0,
     {0x1.0000000000000p+0, 0x0.0p+0},
     {0x1.1a62633145c07p-54, -0x1.f200000000000p-110}},
    {0x1.921fb54442d18p+1,
     {0x1.1a62633145c07p-53, -0x1.f200000000000p-109},
     {-0x1.0000000000000p+0, 0x0.0p+0}},
    {0x1.6c6cbc45dc8dep+5,
     {0x1.0000000000000p+0, 0x0.0p+0},
     {-0x1.6d61b58c99c43p-61, 0x1.d800000000000p-118}},
    {0x1.b951f1572eba5p+23,
     {-0x1.0000000000000p+0, 0x0.0p+0},
     {-0x1.f54f5227a4e84p-60, 0x1.0000000000000p-118}},
    {0x1.fffffffffffffp+52,
     {-0x1.c9176a7414f8fp-7, 0x1.2c80000000000p-61},
     {-0x1.fff33f44e67c2p-1, 0x1.3700000000000p-55}},
};

TEST(TrigBits, CorrectlyRoundedValuesOnEveryPlatform) {
  for (const RoundedCase& c : kRounded) {
    for (double sign : {1.0, -1.0}) {
      const TwoDoubles sin = Split(Sin(sign * c.x));
      const TwoDoubles cos = Split(Cos(sign * c.x));
      EXPECT_EQ(sin.hi, sign * c.sin.hi) << std::hexfloat << "sin " << sign * c.x;
      EXPECT_EQ(sin.lo, sign * c.sin.lo) << std::hexfloat << "sin " << sign * c.x;
      EXPECT_EQ(cos.hi, c.cos.hi) << std::hexfloat << "cos " << sign * c.x;
      EXPECT_EQ(cos.lo, c.cos.lo) << std::hexfloat << "cos " << sign * c.x;
    }
  }
}

}  // namespace
}  // namespace arvelle
