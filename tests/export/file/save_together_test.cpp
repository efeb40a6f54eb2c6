// Two saves of one workbook at the same time never lose a sheet: each holds the file from
// before it reads it until its new file is in place, a second save waits for the first and
// then adds to the file the first one wrote, or is refused with a message; a file changed
// behind the save's back is never overwritten.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "append_support.h"
#include "core/errors.h"
#include "file/file_layer.h"
#include "file_layer_for_tests.h"
#include "sample_tables.h"
#include "temp_folder.h"
#include "workbook_reader.h"

namespace arvelle::test {
namespace {

// The exit codes of a save in a child process.
constexpr int kSaved = 0, kRefusedInUse = 3, kOtherFailure = 4;

// Forks a process that waits for the pipe `start` to be closed, then saves a sample to
// `path`.
pid_t StartSave(const std::string& path, const int (&start)[2]) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::close(start[1]);
  char go;
  while (::read(start[0], &go, 1) < 0) {
  }
  int code = kSaved;
  try {
    ExportSample(SampleNamed("bolts_7"), path);
  } catch (const Exception& error) {
    code = error.Message() == InUse(path) ? kRefusedInUse : kOtherFailure;
    if (code == kOtherFailure) std::fprintf(stderr, "%s\n", error.Message().c_str());
  }
  ::_exit(code);
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each run starts from a one-sheet workbook and lets two processes add a sheet to it at the
// same moment (both wait on one pipe). Every run must end with a sheet per save that
// reported success. Bounded in runs and time.
TEST(TwoSavesAtOnce, NeverLoseASheet) {
  TempFolder folder;
  const std::string path = folder.File("shared.xls");
  constexpr int kRuns = 20;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int runs = 0, bothSaved = 0, oneRefused = 0;
  for (; runs < kRuns && std::chrono::steady_clock::now() < until; ++runs) {
    std::filesystem::remove(path);
    ExportSample(SampleNamed("bolts_4"), path);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t first = StartSave(path, pipe);
    const pid_t second = StartSave(path, pipe);
    ::close(pipe[1]);  // both go
    ::close(pipe[0]);
    const int codes[] = {ExitCodeOf(first), ExitCodeOf(second)};
    int saved = 0;
    for (const int code : codes) {
      ASSERT_TRUE(code == kSaved || code == kRefusedInUse) << "run " << runs << ": " << code;
      saved += code == kSaved;
    }
    ASSERT_GE(saved, 1) << "run " << runs;
    ASSERT_EQ(SheetsIn(path), 1u + saved) << "run " << runs << ": a reported save lost its sheet";
    bothSaved += saved == 2;
    oneRefused += saved == 1;
    ASSERT_EQ(FilesIn(folder.Path()), std::set<std::string>{"shared.xls"}) << "run " << runs;
  }
  std::printf("%d runs: %d with both sheets, %d with one refused\n", runs, bothSaved, oneRefused);
  EXPECT_GE(runs, 5);
}

class HeldWorkbook : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("results.xls");
    WriteBytes(path, old);
  }
  TempFolder folder;
  std::string path;
  const xls::bytes::Bytes old = xls::bytes::Bytes(3000, 0x11);
};

// Another program's lock on the file (here the test's own flock) that is not given up in
// time: the save is refused and the file left as it was.
TEST_F(HeldWorkbook, LockedTooLongIsRefused) {
  const int other = ::open(path.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureMessage([&] {
              xls::file::HeldFile(path, xls::file::HostSystemCalls(), std::chrono::milliseconds(300));
            }),
            InUse(path));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  ::close(other);
  EXPECT_EQ(FileBytes(path), old);
}

// The save that waited adds to the file the first save put in place, not to the one it
// found at first.
TEST_F(HeldWorkbook, ASaveThatWaitedReadsTheFileTheFirstOneWrote) {
  const xls::bytes::Bytes first(4000, 0x22);
  auto holder = std::make_unique<xls::file::HeldFile>(path);
  std::thread firstSave([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder->Replace(first);
    holder.reset();
  });
  xls::file::HeldFile second(path);
  firstSave.join();
  EXPECT_EQ(second.Read(), first);
  second.Replace(xls::bytes::Bytes(5000, 0x33));
  EXPECT_EQ(FileBytes(path), xls::bytes::Bytes(5000, 0x33));
}

// A program that takes no lock changes or replaces the file while the save writes its new
// one: the save is refused before its rename, the other program's file stays, and the
// temporary file is gone.
class ChangesTheFileMeanwhile final : public xls::file::ForwardingSystemCalls {
 public:
  ChangesTheFileMeanwhile(std::string path, bool replace)
      : path_(std::move(path)), replace_(replace) {}
  int Sync(int fd) override {
    if (!done_) {
      done_ = true;
      if (replace_) {
        WriteBytes(path_ + ".other", xls::bytes::Bytes(10, 0x44));
        std::filesystem::rename(path_ + ".other", path_);
      } else {
        std::ofstream(path_, std::ios::binary | std::ios::app) << "more";
      }
    }
    return ForwardingSystemCalls::Sync(fd);
  }

 private:
  std::string path_;
  bool replace_;
  bool done_ = false;
};

TEST_F(HeldWorkbook, FileChangedBehindTheSavesBackIsNotOverwritten) {
  for (const bool replace : {true, false}) {
    WriteBytes(path, old);
    ChangesTheFileMeanwhile calls(path, replace);
    EXPECT_EQ(
        FailureMessage([&] { xls::file::ReplaceFile(path, xls::bytes::Bytes(5000, 0x55), calls); }),
        InUse(path))
        << (replace ? "replaced" : "appended to");
    xls::bytes::Bytes expected = replace ? xls::bytes::Bytes(10, 0x44) : old;
    if (!replace) expected.insert(expected.end(), {'m', 'o', 'r', 'e'});
    EXPECT_EQ(FileBytes(path), expected);
    EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"results.xls"});
  }
}

}  // namespace
}  // namespace arvelle::test
