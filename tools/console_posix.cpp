#include "console.h"

namespace arvelle::calc {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

// POSIX streams have no text mode.
void UseBinaryStandardStreams() {}

}  // namespace arvelle::calc
