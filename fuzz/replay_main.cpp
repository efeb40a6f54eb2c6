// The main of a fuzz target built without libFuzzer: it feeds each saved input to the
// target once, so that every build, whatever its compiler, replays the corpus of past
// failures. It takes libFuzzer's command line (`-runs=0 corpus/...`), skipping the
// options, so that CTest runs both kinds of build with one command. Each argument is a
// file or a folder whose regular files are fed in name order. A failing input ends the
// program the way it ends the fuzzer (a trap, an abort or an escaping exception); an
// argument that names nothing readable is a failure, so a moved corpus cannot pass
// unnoticed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& argument) {
  if (!fs::is_directory(argument)) return {argument};
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(argument))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

bool Replay(const fs::path& input) {
  std::ifstream file(input, std::ios::binary);
  if (!file) return false;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
  if (file.bad()) return false;
  std::printf("Replaying %s (%zu bytes)\n", input.string().c_str(), bytes.size());
  std::fflush(stdout);  // the name stays on record if the input ends the program
  // An empty vector's data() may be null; libFuzzer never passes null either.
  static constexpr std::uint8_t kNothing = 0;
  (void)LLVMFuzzerTestOneInput(
      bytes.empty() ? &kNothing : reinterpret_cast<const std::uint8_t*>(bytes.data()),
      bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with('-')) continue;  // a libFuzzer option
    const std::vector<fs::path> inputs = InputsOf(fs::path(argument));
    if (inputs.empty()) {
      std::fprintf(stderr, "No inputs in %s\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      if (!Replay(input)) {
        std::fprintf(stderr, "Cannot read %s\n", input.string().c_str());
        return 1;
      }
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::fprintf(stderr, "usage: %s [libFuzzer options] file-or-folder...\n", argv[0]);
    return 1;
  }
  std::printf("Replayed %zu inputs without a failure\n", replayed);
  return 0;
}
