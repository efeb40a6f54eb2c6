// A save is durable before it reports success: the new content is flushed and closed before
// it takes the old file's place, and the folder entry is flushed after; a workbook with
// several names is written over only once the complete copy of its old content is on the
// disk. The file layer's system calls are recorded in the order they are made, and each
// step fails in turn: every failure leaves the old file byte for byte, under every name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "append_support.h"
#include "core/errors.h"
#include "file/file_layer.h"
#include "file_layer_for_tests.h"
#include "temp_folder.h"

namespace arvelle::test {
namespace {

// Records the calls that decide durability, naming the file each one is made on, and makes
// the flush or the close of the file being written fail when told to.
class RecordingCalls final : public xls::file::ForwardingSystemCalls {
 public:
  std::vector<std::string> calls;
  bool failSync = false, failClose = false;

  int OpenForReading(const std::string& path) override {
    const int fd = ForwardingSystemCalls::OpenForReading(path);
    if (held_ < 0) held_ = fd;
    return fd;
  }
  int CreateTemporary(std::string& pattern, xls::file::NewFileAccess access) override {
    written_ = ForwardingSystemCalls::CreateTemporary(pattern, access);
    return written_;
  }
  int OpenFolder(const std::string& folder) override {
    folder_ = ForwardingSystemCalls::OpenFolder(folder);
    return folder_;
  }
  int Sync(int fd) override {
    calls.push_back("fsync(" + NameOf(fd) + ")");
    if (fd == written_ && failSync) {
      errno = EIO;
      return -1;
    }
    return ForwardingSystemCalls::Sync(fd);
  }
  int Close(int fd) override {
    calls.push_back("close(" + NameOf(fd) + ")");
    const int result = ForwardingSystemCalls::Close(fd);
    // The number is free now; the system may give it to the next file opened.
    const bool written = fd == written_;
    if (written) written_ = -1;
    if (fd == folder_) folder_ = -1;
    if (fd == held_) held_ = -2;
    if (written && failClose) {
      errno = EIO;
      return -1;
    }
    return result;
  }
  int Rename(const std::string& from, const std::string& to) override {
    calls.push_back("rename");
    return ForwardingSystemCalls::Rename(from, to);
  }

 private:
  std::string NameOf(int fd) const {
    return fd == written_ ? "file" : fd == folder_ ? "folder" : fd == held_ ? "workbook" : "other";
  }
  int written_ = -1, folder_ = -1, held_ = -1;
};

class Durability : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("results.xls");
    WriteBytes(path, old);
  }
  void ExpectOldFileAlone() {
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"results.xls"});
  }
  std::string MessageOfReplace(RecordingCalls& calls) {
    try {
      xls::file::ReplaceFile(path, replacement, calls);
    } catch (const Exception& error) {
      return error.Message();
    }
    return "";
  }
  TempFolder folder;
  std::string path;
  const xls::bytes::Bytes old = xls::bytes::Bytes(3000, 0x11);
  const xls::bytes::Bytes replacement = xls::bytes::Bytes(5000, 0x22);
};

// The workbook stays locked against other saves until its replacement is in place.
TEST_F(Durability, ReplacementFlushesClosesRenamesThenFlushesTheFolder) {
  RecordingCalls calls;
  xls::file::ReplaceFile(path, replacement, calls);
  EXPECT_EQ(calls.calls,
            (std::vector<std::string>{"fsync(file)", "close(file)", "rename", "fsync(folder)",
                                      "close(folder)", "close(workbook)"}));
  EXPECT_EQ(FileBytes(path), replacement);
}

TEST_F(Durability, NewFileIsFlushedAndClosedThenItsFolderFlushed) {
  RecordingCalls calls;
  const std::string fresh = folder.File("new.xls");
  xls::file::WriteNewFile(fresh, replacement, calls);
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"fsync(file)", "close(file)", "fsync(folder)",
                                                   "close(folder)"}));
  EXPECT_EQ(FileBytes(fresh), replacement);
}

TEST_F(Durability, FailingFlushOrCloseLeavesTheOldFile) {
  for (const bool failSync : {true, false}) {
    RecordingCalls calls;
    calls.failSync = failSync;
    calls.failClose = !failSync;
    EXPECT_EQ(MessageOfReplace(calls), "Cannot write to file \"" + path + "\". Input/output error")
        << (failSync ? "fsync" : "close");
    ExpectOldFileAlone();
    EXPECT_EQ(std::ranges::count(calls.calls, "rename"), 0);
  }
}

TEST_F(Durability, FailingFlushOrCloseOfANewFileLeavesNoFile) {
  for (const bool failSync : {true, false}) {
    RecordingCalls calls;
    calls.failSync = failSync;
    calls.failClose = !failSync;
    const std::string fresh = folder.File("new.xls");
    try {
      xls::file::WriteNewFile(fresh, replacement, calls);
      ADD_FAILURE() << "no failure reported";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Cannot write to file \"" + fresh + "\". Input/output error");
    }
    ExpectOldFileAlone();
  }
}

// Names each call of the file layer after what it does and the file it is made on (the
// recovery "copy", the "temporary" file, the "workbook" opened for writing over, the
// "folder"), one name for a run of writes, and makes one occurrence of one step fail with
// EIO. `atStep` runs just before the step `hookStep` is made.
class StepsOfASave final : public xls::file::ForwardingSystemCalls {
 public:
  std::vector<std::string> steps;
  std::string failing;
  int failingOccurrence = 1;
  std::string hookStep;
  std::function<void()> atStep;

  int CreateTemporary(std::string& pattern, xls::file::NewFileAccess access) override {
    const std::string role =
        pattern.find(".arvelle-copy-") != std::string::npos ? "copy" : "temporary";
    if (Step("create(" + role + ")")) return Failed();
    return Named(ForwardingSystemCalls::CreateTemporary(pattern, access), role);
  }
  int OpenFolder(const std::string& folder) override {
    if (Step("open(folder)")) return Failed();
    return Named(ForwardingSystemCalls::OpenFolder(folder), "folder");
  }
  int OpenForUpdate(const std::string& path) override {
    if (Step("open(workbook)")) return Failed();
    return Named(ForwardingSystemCalls::OpenForUpdate(path), "workbook");
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    if (roles_.contains(fd) && Step("write(" + roles_[fd] + ")")) return Failed();
    return ForwardingSystemCalls::Write(fd, data, size);
  }
  int Truncate(int fd, std::uint64_t size) override {
    if (roles_.contains(fd) && Step("truncate(" + roles_[fd] + ")")) return Failed();
    return ForwardingSystemCalls::Truncate(fd, size);
  }
  int Sync(int fd) override {
    if (roles_.contains(fd) && Step("fsync(" + roles_[fd] + ")")) return Failed();
    return ForwardingSystemCalls::Sync(fd);
  }
  int Close(int fd) override {
    const auto role = roles_.find(fd);
    if (role == roles_.end()) return ForwardingSystemCalls::Close(fd);
    const bool fails = Step("close(" + role->second + ")");
    roles_.erase(role);  // the number may come back for the next file opened
    const int result = ForwardingSystemCalls::Close(fd);
    return fails ? Failed() : result;
  }
  int CopyMetadata(int from, int to) override {
    if (Step("metadata(" + roles_[to] + ")")) return Failed();
    return ForwardingSystemCalls::CopyMetadata(from, to);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (Step("rename")) return Failed();
    return ForwardingSystemCalls::Rename(from, to);
  }
  int Remove(const std::string& path) override {
    if (Step(path.find(".arvelle-copy-") != std::string::npos ? "remove(copy)"
                                                              : "remove(temporary)"))
      return Failed();
    return ForwardingSystemCalls::Remove(path);
  }

 private:
  // Records the step (a run of writes once) and tells whether it is the one that fails.
  bool Step(const std::string& step) {
    if (step == hookStep && atStep) std::exchange(atStep, nullptr)();
    const bool repeated = step.starts_with("write(") && !steps.empty() && steps.back() == step;
    if (!repeated) steps.push_back(step);
    return step == failing && ++made_[step] == failingOccurrence;
  }
  static int Failed() {
    errno = EIO;
    return -1;
  }
  int Named(int fd, const std::string& role) {
    if (fd >= 0) roles_[fd] = role;
    return fd;
  }
  std::map<int, std::string> roles_;
  std::map<std::string, int> made_;
};

// Writing a workbook with two names over in place: old and new content span several
// blocks, the new one longer, so that old content put back must be cut to its length.
class InPlaceUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("results.xls");
    other = folder.File("other name.xls");
    WriteBytes(path, old);
    std::filesystem::create_hard_link(path, other);
  }
  void ExpectOldFileUnderBothNames() {
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_TRUE(std::filesystem::equivalent(path, other));
  }
  std::set<std::string> BothNames() const { return {"results.xls", "other name.xls"}; }
  TempFolder folder;
  std::string path, other;
  const xls::bytes::Bytes old = xls::bytes::Bytes(10000, 0x11);
  const xls::bytes::Bytes replacement = xls::bytes::Bytes(15000, 0x22);
};

const std::vector<std::string> kInPlaceSteps = {
    "create(copy)",    "write(copy)",        "fsync(copy)",     "close(copy)",
    "open(folder)",    "fsync(folder)",      "close(folder)",   "open(workbook)",
    "write(workbook)", "truncate(workbook)", "fsync(workbook)", "close(workbook)",
    "remove(copy)",    "open(folder)",       "fsync(folder)",   "close(folder)"};

TEST_F(InPlaceUpdate, FlushesTheWholeCopyBeforeWritingTheWorkbook) {
  StepsOfASave calls;
  xls::file::ReplaceFile(path, replacement, calls);
  EXPECT_EQ(calls.steps, kInPlaceSteps);
  EXPECT_EQ(FileBytes(other), replacement);
  EXPECT_EQ(FilesIn(folder.Path()), BothNames());
}

// Every step up to the copy's removal fails in turn (a write of the workbook once some of
// the new content is in). Closing the folder is not checked: it only flushed. After the
// copy is gone, the new content is in place.
TEST_F(InPlaceUpdate, AFailureAtAnyStepLeavesTheOldContentUnderBothNames) {
  for (const std::string step :
       {"create(copy)", "write(copy)", "fsync(copy)", "close(copy)", "open(folder)",
        "fsync(folder)", "open(workbook)", "write(workbook)", "truncate(workbook)",
        "fsync(workbook)", "close(workbook)", "remove(copy)"}) {
    SCOPED_TRACE(step);
    StepsOfASave calls;
    calls.failing = step;
    calls.failingOccurrence = step == "write(workbook)" ? 2 : 1;
    EXPECT_EQ(FailureMessage([&] { xls::file::ReplaceFile(path, replacement, calls); }),
              "Cannot write to file \"" + path + "\". Input/output error");
    ExpectOldFileUnderBothNames();
    // A copy that could not be removed stays; the next save finds the old content in the
    // file and removes it.
    if (step == "remove(copy)") {
      EXPECT_EQ(FilesIn(folder.Path()).size(), 3u);
      EXPECT_EQ(xls::file::ReadExistingFile(path), old);
    }
    EXPECT_EQ(FilesIn(folder.Path()), BothNames());
  }
}

// Another program writes to the workbook while its copy is being made: the update stops
// before it writes anything, and the other program's content stays.
TEST_F(InPlaceUpdate, StopsWhenTheWorkbookChangedSinceItWasRead) {
  StepsOfASave calls;
  calls.hookStep = "fsync(copy)";
  calls.atStep = [&] { std::ofstream(other, std::ios::binary | std::ios::app) << "more"; };
  EXPECT_EQ(FailureMessage([&] { xls::file::ReplaceFile(path, replacement, calls); }), InUse(path));
  xls::bytes::Bytes changed = old;
  changed.insert(changed.end(), {'m', 'o', 'r', 'e'});
  EXPECT_EQ(FileBytes(path), changed);
  EXPECT_EQ(std::ranges::count(calls.steps, "open(workbook)"), 0);
  EXPECT_EQ(FilesIn(folder.Path()), BothNames());
}

// A workbook with one name is replaced: each step before the rename fails in turn, and a
// failure to carry owner, mode, access list or attributes over is one of them.
TEST(ReplacementByRename, AFailureAtAnyStepLeavesTheOldFile) {
  for (const std::string step : {"create(temporary)", "metadata(temporary)", "write(temporary)",
                                 "fsync(temporary)", "close(temporary)", "rename"}) {
    SCOPED_TRACE(step);
    TempFolder folder;
    const std::string path = folder.File("results.xls");
    const xls::bytes::Bytes old(3000, 0x11);
    WriteBytes(path, old);
    StepsOfASave calls;
    calls.failing = step;
    EXPECT_EQ(
        FailureMessage([&] { xls::file::ReplaceFile(path, xls::bytes::Bytes(5000, 0x22), calls); }),
        "Cannot write to file \"" + path + "\". Input/output error");
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"results.xls"});
  }
}

}  // namespace
}  // namespace arvelle::test
