#pragma once
// The process's arguments and standard streams, the same on every system: arguments as
// UTF-8 texts and output written byte for byte, so that a table printed on Windows is the
// table printed on Linux.
#include <string>
#include <vector>

namespace arvelle::calc {

// The command-line arguments after the program's name, as UTF-8. On Windows they come
// from the wide command line, since the ANSI code page cannot hold every separator.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes standard output and standard error write "\n" as it is (Windows' text mode would
// write "\r\n"), and standard input read every byte as it is (text mode would drop "\r"
// before "\n" and end the input at a Ctrl-Z byte).
void UseBinaryStandardStreams();

}  // namespace arvelle::calc
