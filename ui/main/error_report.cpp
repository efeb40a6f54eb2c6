/*
 * Runs a command and hands any exception it throws to the application's ErrorReport, rethrowing
 * when the application is not one.
 */
#include "main/error_report.h"

#include <QCoreApplication>

namespace arvelle {

void RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    auto* report = dynamic_cast<ErrorReport*>(QCoreApplication::instance());
    if (report == nullptr) throw;
    report->ShowException(std::current_exception());
  }
}

}  // namespace arvelle
