// The main of every GoogleTest program (arvelle_gtest in tests/CMakeLists.txt): the
// floating-point configuration the programs set at start-up (some C runtimes start the x87
// at 53-bit precision), then the tests.
#include <gtest/gtest.h>

#include "core/floating_point.h"

int main(int argc, char** argv) {
  arvelle::SetFloatingPointConfiguration();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
