/*
 * Readies the floating-point units for the explicit fault checks: pending exceptions cleared,
 * rounding to nearest, and on x86 the x87 control word loaded.
 */
#include "core/floating_point.h"

#include <cfenv>

namespace arvelle {

#if defined(__x86_64__) || defined(__i386__)
std::uint16_t X87ControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

// Pending exceptions are cleared before the load, so that none of them traps once it is unmasked.
void SetX87ControlWord(std::uint16_t word) { __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word)); }
#endif

void SetFloatingPointConfiguration() {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
  SetX87ControlWord(kX87ControlWord);
#endif
}

}  // namespace arvelle
