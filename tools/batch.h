#pragma once
// arvelle-calc --batch: many runs of the program in one process. A test driver that compares
// thousands of cases would otherwise start one process per case, and behind an emulator
// (wine, qemu-user) the start costs far more than the calculation.
//
// Standard input holds one case per line: the arguments of one command line, separated by
// one TAB each. Inside an argument "\\" stands for a backslash, "\t" for a TAB, "\n" for a
// line feed and "\r" for a carriage return; an empty line is a run without arguments.
// Standard output gets, for every case in order, the header line
//     case EXIT OUT ERR BOOK
// (decimal numbers, one space apart, ended by "\n") followed by OUT bytes of what the run
// wrote to standard output, ERR bytes of what it wrote to standard error and BOOK bytes of
// the workbook named by the case's --xls option as that file is after the run. BOOK is -1
// when the case names no workbook or the file does not exist.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace arvelle::calc {

// One run of the program on its arguments, writing to std::cout and std::cerr; returns
// the exit status.
using SingleRun = std::function<int(const std::vector<std::string>& arguments)>;

// The arguments of one input line (without its line feed). Throws UsageError on a
// backslash that starts none of the four escapes.
std::vector<std::string> BatchArguments(std::string_view line);

// Runs `run` on every line of `in` with std::cout and std::cerr caught, writing the frames
// described above to `out` (which may be std::cout itself), each flushed as it is complete.
// Returns 0 after the last line, or 2 after a line that cannot be read (the reason on
// std::cerr; the cases before it are already written).
int RunBatch(std::istream& in, std::ostream& out, const SingleRun& run);

}  // namespace arvelle::calc
