#pragma once
// The floating-point configuration all of the program's arithmetic runs in.
#include <cstdint>

namespace arvelle {

// Sets the configuration the calculation's explicit fault checks expect, and clears any
// pending exception. On x86 the x87 control word: 64-bit precision, round to nearest, every
// exception masked (the native back end of `Extended` computes in the x87 registers, and a
// C runtime may start with 53-bit precision); on every target the rounding of the other
// floating-point unit to nearest. Called at start-up before any number is computed, and
// again after a failure has been caught.
void SetFloatingPointConfiguration();

#if defined(__x86_64__) || defined(__i386__)
// The x87 control word SetFloatingPointConfiguration sets.
inline constexpr std::uint16_t kX87ControlWord = 0x037F;
// The x87 control word in force.
std::uint16_t X87ControlWord();
// Loads `word` into the x87 control word.
void SetX87ControlWord(std::uint16_t word);
#endif

}  // namespace arvelle
