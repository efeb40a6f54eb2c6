// A save is durable before it reports success: the new content is flushed and closed before
// it takes the old file's place, and the folder entry is flushed after. The file layer's
// system calls are recorded in the order they are made; a flush or close that fails leaves
// the old file byte for byte and no temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "append_support.h"
#include "core/errors.h"
#include "file/file_layer.h"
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
      xls::ReplaceFile(path, replacement, calls);
    } catch (const Exception& error) {
      return error.Message();
    }
    return "";
  }
  TempFolder folder;
  std::string path;
  const xls::Bytes old = xls::Bytes(3000, 0x11);
  const xls::Bytes replacement = xls::Bytes(5000, 0x22);
};

// The workbook stays locked against other saves until its replacement is in place.
TEST_F(Durability, ReplacementFlushesClosesRenamesThenFlushesTheFolder) {
  RecordingCalls calls;
  xls::ReplaceFile(path, replacement, calls);
  EXPECT_EQ(calls.calls,
            (std::vector<std::string>{"fsync(file)", "close(file)", "rename", "fsync(folder)",
                                      "close(folder)", "close(workbook)"}));
  EXPECT_EQ(FileBytes(path), replacement);
}

TEST_F(Durability, NewFileIsFlushedAndClosedThenItsFolderFlushed) {
  RecordingCalls calls;
  const std::string fresh = folder.File("new.xls");
  xls::WriteNewFile(fresh, replacement, calls);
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
      xls::WriteNewFile(fresh, replacement, calls);
      ADD_FAILURE() << "no failure reported";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Cannot write to file \"" + fresh + "\". Input/output error");
    }
    ExpectOldFileAlone();
  }
}

}  // namespace
}  // namespace arvelle::test
