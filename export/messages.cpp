#include "export/messages.h"

#include <cstring>
#include <filesystem>

#include "core/errors.h"

namespace arvelle::xls {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string FullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

void ThrowCannotCreate(const std::string& path, int error) {
  throw Exception("Cannot create file " + Quoted(FullPath(path)) + ". " + std::strerror(error));
}

void ThrowCannotOpen(const std::string& path, int error) {
  throw Exception("Cannot open file " + Quoted(FullPath(path)) + ". " + std::strerror(error));
}

void ThrowCannotWrite(const std::string& path, int error) {
  throw Exception("Cannot write to file " + Quoted(FullPath(path)) + ". " + std::strerror(error));
}

void ThrowInUse(const std::string& path) {
  throw Exception("Can't write to file " + Quoted(FullPath(path)) +
                  ". Check it is not in use by another user");
}

void ThrowInvalidFile(const std::string& fileName) {
  throw Exception("The file " + Quoted(fileName) + " is invalid");
}

void ThrowWorkbookRefused(const std::string& fileName, const std::string& why) {
  throw Exception("The workbook " + Quoted(fileName) + " " + why);
}

}  // namespace arvelle::xls
