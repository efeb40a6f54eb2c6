// What a save leaves in the file system: a new file appears under its name only whole; the
// temporary names are short and our own, and those that killed saves left are cleared
// away; a replaced workbook keeps its owner, mode, access list and attributes, and one with
// several names is updated under all of them, recoverably; a path that is no file to save
// to gets the message that fits, with its control characters shown escaped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "append_support.h"
#include "core/errors.h"
#include "file/file_layer.h"
#include "file_layer_for_tests.h"
#include "sample_tables.h"
#include "temp_folder.h"
#include "workbook_reader.h"

namespace arvelle::test {
namespace {

// Looks at the chosen name while the content is written and flushed, and can make a file
// appear there just before the new file takes the name.
class WatchesTheName final : public xls::file::ForwardingSystemCalls {
 public:
  explicit WatchesTheName(std::string path) : path_(std::move(path)) {}
  bool nameTakenWhileWriting = false;
  bool makeFileBeforeItIsNamed = false;
  int CreateTemporary(std::string& pattern, xls::file::NewFileAccess access) override {
    written_ = ForwardingSystemCalls::CreateTemporary(pattern, access);
    return written_;
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    xls::file::FileInfo info;
    nameTakenWhileWriting |= InfoOfEntry(path_, info);
    return ForwardingSystemCalls::Write(fd, data, std::min<std::size_t>(size, 100));
  }
  int Sync(int fd) override {
    if (fd != written_) return ForwardingSystemCalls::Sync(fd);  // the folder, afterwards
    xls::file::FileInfo info;
    nameTakenWhileWriting |= InfoOfEntry(path_, info);
    if (makeFileBeforeItIsNamed) WriteBytes(path_, xls::bytes::Bytes(3, 0x77));
    return ForwardingSystemCalls::Sync(fd);
  }
  int Close(int fd) override {
    if (fd == written_) written_ = -1;  // the number may come back for the folder
    return ForwardingSystemCalls::Close(fd);
  }

 private:
  std::string path_;
  int written_ = -1;
};

TEST(NewFile, TheNameHoldsNothingUntilTheFileIsWhole) {
  TempFolder folder;
  const std::string path = folder.File("new.xls");
  WatchesTheName calls(path);
  xls::file::WriteNewFile(path, xls::bytes::Bytes(5000, 0x42), calls);
  EXPECT_FALSE(calls.nameTakenWhileWriting);
  EXPECT_EQ(FileBytes(path), xls::bytes::Bytes(5000, 0x42));
  EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"new.xls"});
}

TEST(NewFile, AFileThatAppearedMeanwhileIsLeftAlone) {
  TempFolder folder;
  const std::string path = folder.File("new.xls");
  WatchesTheName calls(path);
  calls.makeFileBeforeItIsNamed = true;
  EXPECT_EQ(
      FailureMessage([&] { xls::file::WriteNewFile(path, xls::bytes::Bytes(5000, 0x42), calls); }),
      InUse(path));
  EXPECT_EQ(FileBytes(path), xls::bytes::Bytes(3, 0x77));
  EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"new.xls"});
}

// The content as the export hands it over: pieces, some empty, one after another.
struct Pieces {
  xls::bytes::Bytes first = xls::bytes::Bytes(250, 1), second = xls::bytes::Bytes(1, 2),
                    third = xls::bytes::Bytes(99, 3);
  std::vector<std::span<const std::uint8_t>> spans{first, {}, second, third};
  xls::bytes::Bytes Joined() const {
    xls::bytes::Bytes joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    joined.insert(joined.end(), third.begin(), third.end());
    return joined;
  }
};

// Written by writes that take at most 100 bytes each.
TEST(NewFile, GetsItsPiecesOneAfterAnother) {
  TempFolder folder;
  const std::string path = folder.File("new.xls");
  WatchesTheName calls(path);
  const Pieces pieces;
  xls::file::WriteNewFile(path, pieces.spans, calls);
  EXPECT_EQ(FileBytes(path), pieces.Joined());
}

// Replaced by a new file, or written over in place for a file with a second name; either
// way shorter than the old content, which leaves nothing behind it.
TEST(ReplacedWorkbook, TakesItsNewContentInPieces) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "written over in place" : "replaced");
    TempFolder folder;
    const std::string path = folder.File("book.xls");
    WriteBytes(path, xls::bytes::Bytes(1000, 0x55));
    if (linked) std::filesystem::create_hard_link(path, folder.File("other.xls"));
    const Pieces pieces;
    xls::file::HeldFile(path).Replace(pieces.spans);
    EXPECT_EQ(FileBytes(path), pieces.Joined());
    if (linked) {
      EXPECT_EQ(FileBytes(folder.File("other.xls")), pieces.Joined());
    }
  }
}

TEST(NewFile, KeepsThePermissionsOfTheUsersMask) {
  TempFolder folder;
  const std::string path = folder.File("new.xls");
  const mode_t mask = ::umask(027);
  xls::file::WriteNewFile(path, xls::bytes::Bytes(10, 1));
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A name of the longest length a folder entry may have can be saved to again and again.
TEST(TemporaryNames, AreShortEnoughBesideTheLongestName) {
  TempFolder folder;
  for (const std::size_t length : {248u, 255u}) {
    const std::string path = folder.File(std::string(length - 4, 'n') + ".xls");
    ExportSample(SampleNamed("bolts_4"), path);
    ExportSample(SampleNamed("bolts_7"), path);
    EXPECT_EQ(SheetsIn(path), 2u) << length;
    std::filesystem::remove(path);
  }
}

TEST(TemporaryNames, FollowOurPattern) {
  const struct {
    const char* name;
    bool ours;
  } cases[] = {{".arvelle-Ab3xY9", true},  {".arvelle-Ab3xY", false}, {".arvelle-Ab3xY90", false},
               {".arvelle-Ab3x.9", false}, {"arvelle-Ab3xY9", false}, {".arvelle-copy-1-2", false}};
  for (const auto& c : cases) EXPECT_EQ(xls::file::IsTemporaryName(c.name), c.ours) << c.name;
}

// Of the files a killed save may have left, the next save into the folder removes those of
// our pattern that are over an hour old and that no running save holds.
TEST(TemporaryNames, AbandonedOnesAreRemovedByTheNextSave) {
  TempFolder folder;
  const auto make = [&](const std::string& name, std::chrono::minutes age) {
    WriteBytes(folder.File(name), xls::bytes::Bytes(100, 9));
    std::filesystem::last_write_time(folder.File(name),
                                     std::filesystem::file_time_type::clock::now() - age);
  };
  make(".arvelle-old001", std::chrono::minutes(61));
  make(".arvelle-new001", std::chrono::minutes(5));
  make(".arvelle-held01", std::chrono::minutes(120));
  make(".arvelle-toolong", std::chrono::minutes(120));
  make("results.xls.bak", std::chrono::minutes(120));
  const int held = ::open(folder.File(".arvelle-held01").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  for (const bool existing : {false, true}) {
    ExportSample(SampleNamed("bolts_4"), folder.File("results.xls"));
    EXPECT_EQ(FilesIn(folder.Path()),
              (std::set<std::string>{".arvelle-new001", ".arvelle-held01", ".arvelle-toolong",
                                     "results.xls.bak", "results.xls"}))
        << (existing ? "adding a sheet" : "a new file");
    make(".arvelle-old001", std::chrono::minutes(61));
  }
  ::close(held);
}

// The access list of a file as the system stores it: version 2, then tag, permissions, id.
xls::bytes::Bytes AccessList(std::uint32_t user) {
  const std::uint16_t entries[][2] = {{0x01, 6}, {0x02, 4}, {0x04, 4}, {0x10, 6}, {0x20, 0}};
  xls::bytes::Bytes list = {2, 0, 0, 0};
  for (const auto& entry : entries) {
    const std::uint32_t id = entry[0] == 0x02 ? user : 0xFFFFFFFF;
    for (const std::uint32_t value : {std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 16, id})
      for (int b = 0; b < 4; ++b) list.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
  }
  return list;
}

xls::bytes::Bytes Attribute(const std::string& path, const char* name) {
  xls::bytes::Bytes value(256);
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
  return value;
}

TEST(ReplacedWorkbook, KeepsItsAccessListAndAttributes) {
  TempFolder folder;
  const std::string path = folder.File("results.xls");
  ExportSample(SampleNamed("bolts_4"), path);
  const xls::bytes::Bytes list = AccessList(4321);
  if (::setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0 ||
      ::setxattr(path.c_str(), "user.project", "ring 7", 6, 0) != 0)
    GTEST_SKIP() << "no access lists or user attributes here: " << std::strerror(errno);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const xls::bytes::Bytes listBefore = Attribute(path, "system.posix_acl_access");
  ExportSample(SampleNamed("bolts_7"), path);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written over
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), listBefore);
  EXPECT_EQ(Attribute(path, "user.project"), (xls::bytes::Bytes{'r', 'i', 'n', 'g', ' ', '7'}));
}

TEST(ReplacedWorkbook, KeepsItsOwnerAndGroup) {
  TempFolder folder;
  const std::string path = folder.File("results.xls");
  ExportSample(SampleNamed("bolts_4"), path);
  if (::chown(path.c_str(), 4321, 8765) != 0)
    GTEST_SKIP() << "cannot give a file to another user here: " << std::strerror(errno);
  ::chmod(path.c_str(), 02664);
  ExportSample(SampleNamed("bolts_7"), path);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 4321u);
  EXPECT_EQ(after.st_gid, 8765u);
  EXPECT_EQ(after.st_mode & 07777, 02664u);
}

class LinkedWorkbook : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("results.xls");
    other = folder.File("other name.xls");
    ExportSample(SampleNamed("bolts_4"), path);
    std::filesystem::create_hard_link(path, other);
    old = FileBytes(path);
  }
  TempFolder folder;
  std::string path, other;
  xls::bytes::Bytes old;
};

TEST_F(LinkedWorkbook, EveryNameShowsTheNewSheet) {
  ExportSample(SampleNamed("bolts_7"), path);
  EXPECT_EQ(SheetsIn(other), 2u);
  EXPECT_TRUE(std::filesystem::equivalent(path, other));
  EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"results.xls", "other name.xls"}));
}

// Writing over the file fails half way, and so does putting the old content back at once
// (the process as good as killed): the complete copy stays beside the file, and the next
// save puts it back before it adds its sheet.
class FailsTheUpdate final : public xls::file::ForwardingSystemCalls {
 public:
  int OpenForUpdate(const std::string& path) override {
    if (updates_++ > 0) {
      errno = EIO;
      return -1;
    }
    updating_ = ForwardingSystemCalls::OpenForUpdate(path);
    return updating_;
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    if (fd != updating_) return ForwardingSystemCalls::Write(fd, data, size);
    if (written_ > 0) {
      errno = EIO;
      return -1;
    }
    written_ = ForwardingSystemCalls::Write(fd, data, std::min<std::size_t>(size, 700));
    return written_;
  }

 private:
  int updates_ = 0, updating_ = -1;
  long written_ = 0;
};

TEST_F(LinkedWorkbook, AnInterruptedUpdateIsPutRightByTheNextSave) {
  FailsTheUpdate calls;
  xls::bytes::Bytes bigger(old.size() + 5000, 0x66);
  EXPECT_EQ(FailureMessage([&] { xls::file::ReplaceFile(path, bigger, calls); }),
            "Cannot write to file \"" + path + "\". Input/output error");
  EXPECT_NE(FileBytes(other), old);              // damaged, as a killed process would leave it
  EXPECT_EQ(FilesIn(folder.Path()).size(), 3u);  // the copy beside it
  ExportSample(SampleNamed("bolts_7"), other);
  EXPECT_EQ(SheetsIn(path), 2u);
  EXPECT_TRUE(std::filesystem::equivalent(path, other));
  EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"results.xls", "other name.xls"}));
}

TEST_F(LinkedWorkbook, AFailedUpdateLeavesTheOldContentAtOnce) {
  // The disk is full for one write once the copy and some of the new content are written;
  // putting the old content back finds room again.
  std::size_t written = 0;
  bool full = false;
  const auto failing = [&](int fd, const std::uint8_t* data, std::size_t size) -> long {
    if (!full && written > old.size() + 12000) {
      full = true;
      errno = ENOSPC;
      return -1;
    }
    const long done = static_cast<long>(::write(fd, data, std::min<std::size_t>(size, 6000)));
    written += static_cast<std::size_t>(std::max(done, 0L));
    return done;
  };
  EXPECT_EQ(FailureMessage([&] {
              xls::file::ReplaceFile(path, xls::bytes::Bytes(old.size() + 9000, 1), failing);
            }),
            "Cannot write to file \"" + path + "\". No space left on device");
  EXPECT_EQ(FileBytes(other), old);
  EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"results.xls", "other name.xls"}));
}

// What the save finds at the path decides the message; the path's control characters are
// shown escaped in it.
TEST(SavePath, ThatIsNoFileGetsTheMessageThatFits) {
  TempFolder folder;
  const std::string dangling = folder.File("dangling.xls");
  std::filesystem::create_symlink(folder.File("nowhere/at all.xls"), dangling);
  const std::string loop = folder.File("loop.xls");
  std::filesystem::create_symlink(loop, loop);
  const std::string pipe = folder.File("pipe.xls");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string folderPath = folder.Path().string();
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {dangling, "Cannot open file \"" + dangling + "\". No such file or directory"},
      {loop, "Cannot open file \"" + loop + "\". Too many levels of symbolic links"},
      {pipe, InUse(pipe)},
      {"/dev/null", InUse("/dev/null")},
      {folderPath + "/missing\x1b]0;owned\x07/t\x1b[2J.xls",
       "Cannot create file \"" + folderPath +
           "/missing\\x1B]0;owned\\x07/t\\x1B[2J.xls\". No such file or directory"},
      {folderPath + "/bad\xc2\x9b"
                    "31m\xff/\xc3\xa9t\x7f.xls",
       "Cannot create file \"" + folderPath +
           "/bad\\xC2\\x9B31m\\xFF/\xc3\xa9t\\x7F.xls\". No such file or directory"},
      // U+D800 and U+DFFF encoded as UTF-8 are no characters; U+D7FF and U+E000 beside them are.
      {folderPath + "/surrogates\xed\xa0\x80\xed\xbf\xbf/\xed\x9f\xbf\xee\x80\x80.xls",
       "Cannot create file \"" + folderPath +
           "/surrogates\\xED\\xA0\\x80\\xED\\xBF\\xBF/\xed\x9f\xbf\xee\x80\x80.xls\". "
           "No such file or directory"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailureMessage([&] { ExportSample(SampleNamed("bolts_4"), c.path); }), c.message);
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere")));
}

}  // namespace
}  // namespace arvelle::test
