#include "core/error_report.h"

#include "core/errors.h"

namespace arvelle {
namespace {

// The message of the innermost exception (through std::nested_exception) whose message
// is not empty, or `outer` when none of the inner ones has one.
std::string InnermostMessage(const Exception& error) {
  std::string message = error.Message();
  const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
  if (nested == nullptr || nested->nested_ptr() == nullptr) return message;
  try {
    nested->rethrow_nested();
  } catch (const Exception& inner) {
    std::string innerMessage = InnermostMessage(inner);
    if (!innerMessage.empty()) return innerMessage;
  } catch (...) {
    // An inner object that carries no message leaves the outer message in force.
  }
  return message;
}

}  // namespace

std::string WithReportPeriod(std::string message) {
  // The last byte of a character beyond ASCII (and of a broken sequence) lies above ".",
  // so the last byte alone decides; no decoding is needed.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

std::string ReportText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return WithReportPeriod(InnermostMessage(e));
  } catch (...) {
    // Anything that is not one of our exceptions is reported with the empty message.
    return {};
  }
}

}  // namespace arvelle
