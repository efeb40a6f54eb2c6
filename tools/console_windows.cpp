/*
 * Gives the program UTF-8 arguments taken from the wide command line and switches the three
 * standard streams to binary mode. ToUtf8 calls WideCharToMultiByte twice: the first call measures
 * the UTF-8 size and the second fills a string of that size.
 */
#include "console.h"

// windows.h first: shellapi.h builds on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace arvelle::calc {
namespace {

std::string ToUtf8(std::wstring_view text) {
  // WideCharToMultiByte fails on a zero-length input, so an empty argument returns before calling
  // it.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  // CommandLineToArgvW allocates its array with LocalAlloc; the unique_ptr frees it with LocalFree
  // on every return path.
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  // If the wide command line cannot be split, falls back to the narrow argv, as on POSIX.
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  // Index 0 is the program name, skipped as argv + 1 skips it elsewhere.
  for (int i = 1; i < count; ++i) arguments.push_back(ToUtf8(wide.get()[i]));
  return arguments;
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace arvelle::calc
