/*
 * Runs many cases in one process. RunBatch reads one line per case, BatchArguments splits it at
 * TABs and undoes the escapes, and the given run is called while two CaughtStream objects send
 * std::cout and std::cerr into string buffers. After the run, WorkbookOf parses the case again to
 * find its --xls file and FileBytes reads that file. The frame is a header plus the caught bytes
 * and the file's bytes. Because `out` may be std::cout itself, the redirect must have ended before
 * the frame is written.
 */
#include "batch.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "command_line.h"

namespace arvelle::calc {
namespace {

// Points a standard stream at a buffer of its own for as long as it lives.
class CaughtStream {
 public:
  // old_ is set from rdbuf(&text_), so text_ must stay declared before old_: members are built in
  // declaration order, and the buffer has to exist before the stream is pointed at it.
  explicit CaughtStream(std::ostream& stream) : stream_(stream), old_(stream.rdbuf(&text_)) {}
  // Puts the old buffer back when the object goes out of scope, so the stream is restored even if
  // the run throws.
  ~CaughtStream() { stream_.rdbuf(old_); }
  CaughtStream(const CaughtStream&) = delete;
  CaughtStream& operator=(const CaughtStream&) = delete;
  std::string Text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::stringbuf text_;
  std::streambuf* old_;
};

// The workbook a case names, if its command line can be read at all.
std::optional<std::string> WorkbookOf(const std::vector<std::string>& arguments) {
  try {
    return ParseCommandLine(arguments).workbook;
  } catch (const UsageError&) {
    return std::nullopt;
  }
}

std::optional<std::string> FileBytes(const std::string& utf8Path) {
  // Built from UTF-8 so that Windows opens the file by its wide name.
  const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file also gives nullopt, so the header shows -1 rather than 0.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<std::string> BatchArguments(std::string_view line) {
  std::vector<std::string> arguments;
  // Only a fully empty line gives no arguments. Otherwise each TAB starts a new argument, so "a\t"
  // gives {"a", ""}.
  if (line.empty()) return arguments;
  arguments.emplace_back();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      arguments.emplace_back();
    } else if (c != '\\') {
      arguments.back() += c;
    } else {
      // A backslash at the end of the line reads as '\0', falls to the default case and throws, so
      // "a\" is refused like any other bad escape.
      const char escaped = i + 1 < line.size() ? line[++i] : '\0';
      switch (escaped) {
        case '\\':
          arguments.back() += '\\';
          break;
        case 't':
          arguments.back() += '\t';
          break;
        case 'n':
          arguments.back() += '\n';
          break;
        case 'r':
          arguments.back() += '\r';
          break;
        default:
          throw UsageError("--batch: a backslash must start \\\\, \\t, \\n or \\r");
      }
    }
  }
  return arguments;
}

int RunBatch(std::istream& in, std::ostream& out, const SingleRun& run) {
  // getline drops only the '\n'. Since standard input is binary, a '\r' before it stays in the
  // last argument.
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> arguments;
    try {
      arguments = BatchArguments(line);
    } catch (const UsageError& error) {
      std::cerr << "arvelle-calc: " << error.what() << '\n';
      // Stops at the first unreadable line. The frames of earlier cases have already been flushed
      // to `out`.
      return 2;
    }
    int status = 0;
    std::string caughtOut, caughtErr;
    {
      CaughtStream outStream(std::cout), errStream(std::cerr);
      status = run(arguments);
      // Flushing inside the block moves any text still buffered into the stringbufs before Text()
      // reads them.
      std::cout.flush();
      std::cerr.flush();
      caughtOut = outStream.Text();
      caughtErr = errStream.Text();
    }
    // A run may leave failbit or badbit set on the caught streams. Clearing them keeps the frame
    // (when `out` is std::cout) and later cases from being silently dropped.
    std::cout.clear();
    std::cerr.clear();
    const std::optional<std::string> workbook = WorkbookOf(arguments);
    // The file is read after the run, even when the run failed. A failed case therefore shows
    // whatever the file held before.
    const std::optional<std::string> book = workbook ? FileBytes(*workbook) : std::nullopt;
    // The three byte counts let a reader cut the frame's body exactly, since the texts may
    // themselves contain newlines.
    out << "case " << status << ' ' << caughtOut.size() << ' ' << caughtErr.size() << ' '
        << (book ? static_cast<long long>(book->size()) : -1LL) << '\n'
        << caughtOut << caughtErr << book.value_or("");
    out.flush();
  }
  return 0;
}

}  // namespace arvelle::calc
