#pragma once
// The message of the failure that an operation raises, or "" when it runs to its end.
#include <functional>
#include <string>

#include "core/errors.h"

namespace arvelle::test {

inline std::string FailureMessage(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace arvelle::test
