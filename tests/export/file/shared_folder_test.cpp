// A save in a folder that other people write (sticky and world-writable, as a project's
// shared folder is): whatever another user puts under the names of our recovery copies and
// temporary files never reaches the workbook, never stops the save and is never removed;
// the copy of an update that was really interrupted is still put back; and the files of a
// save over a private workbook are never readable by another user, during the save or
// after it was killed.
//
// The other user is `nobody`, reached from a forked process. Becoming another user needs
// the rights to do so (CI runs as root); without them these tests say so and are skipped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "append_support.h"
#include "file/file_layer.h"
#include "file/recovery_copy.h"
#include "file_layer_for_tests.h"
#include "sample_tables.h"
#include "temp_folder.h"

namespace arvelle::test {
namespace {

struct OtherUser {
  uid_t uid;
  gid_t gid;
};

// `nobody`, when this process may become it.
std::optional<OtherUser> Nobody() {
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr || ::geteuid() != 0 || entry->pw_uid == 0) return std::nullopt;
  return OtherUser{entry->pw_uid, entry->pw_gid};
}

#define SKIP_WITHOUT_ANOTHER_USER() \
  if (!Nobody())                    \
  GTEST_SKIP() << "becoming the user nobody needs root; this runs as uid " << ::geteuid()

// Runs `action` in a child process as the other user; true when it returned true there.
bool AsOtherUser(const std::function<bool()>& action) {
  const OtherUser user = *Nobody();
  const pid_t child = ::fork();
  if (child == 0) {
    const bool became = ::setgroups(0, nullptr) == 0 &&
                        ::setresgid(user.gid, user.gid, user.gid) == 0 &&
                        ::setresuid(user.uid, user.uid, user.uid) == 0;
    // Whatever happens, the child ends here and never runs the rest of the tests.
    try {
      ::_exit(became && action() ? 0 : 1);
    } catch (...) {
      ::_exit(1);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool CanOpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

// What another user leaves at a name: its kind, and how it is made there.
struct Planted {
  const char* kind;
  std::function<bool(const std::string& at)> make;
};

// WriteBytes, telling whether it worked: for the other user's process, which may not.
bool WriteFile(const std::string& path, const xls::bytes::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

struct FileState {
  bool exists = false;
  std::filesystem::file_type type{};
  xls::bytes::Bytes bytes;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
  FileState state;
  const auto status = std::filesystem::symlink_status(path);
  state.exists = std::filesystem::exists(status);
  state.type = status.type();
  if (state.type == std::filesystem::file_type::regular) state.bytes = FileBytes(path);
  return state;
}

// A folder like /tmp, the owner's workbook in it under two names (so that a save writes it
// over in place, with a recovery copy beside it), and the workbook of another user's that
// the planted files are made from: three sheets, where the owner's has one.
class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      std::filesystem::remove_all(entry.path());
    ::chmod(folder.Path().c_str(), 01777);
    path = folder.File("results.xls");
    other = folder.File("other name.xls");
    ExportSample(SampleNamed("bolts_4"), path);
    ::chmod(path.c_str(), 0600);
    std::filesystem::create_hard_link(path, other);
    planted = ThreeSheets();
  }
  // The other user's workbook, made once.
  xls::bytes::Bytes ThreeSheets() const {
    static const xls::bytes::Bytes bytes = [this] {
      const std::string decoy = folder.File("decoy.xls");
      for (int i = 0; i < 3; ++i) ExportSample(SampleNamed("bolts_7"), decoy);
      const xls::bytes::Bytes made = FileBytes(decoy);
      std::filesystem::remove(decoy);
      return made;
    }();
    return bytes;
  }
  struct stat Stat(const std::string& at) const {
    struct stat info {};
    ::stat(at.c_str(), &info);
    return info;
  }
  // The name the recovery copy of the workbook gets, with six letters of the chooser's.
  std::string CopyName(const std::string& letters) const {
    const struct stat info = Stat(path);
    char name[80];
    std::snprintf(name, sizeof name, ".arvelle-copy-%llx-%llx-%s",
                  static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino), letters.c_str());
    return folder.File(name);
  }
  // A recovery copy made for the workbook's device and file number by the update of `old`
  // to `replacement`.
  xls::bytes::Bytes CopyOfUpdate(const xls::bytes::Bytes& old,
                                 const xls::bytes::Bytes& replacement) const {
    const struct stat info = Stat(path);
    xls::file::FileInfo workbook;
    workbook.device = info.st_dev;
    workbook.fileNumber = info.st_ino;
    const std::span<const std::uint8_t> pieces[] = {replacement};
    xls::bytes::Bytes copy = xls::file::RecoveryCopyHeader(workbook, old, pieces);
    copy.insert(copy.end(), old.begin(), old.end());
    return copy;
  }
  // A copy right in every byte for the workbook as it is now, as if an update of the other
  // user's workbook to it had just ended: what it would put back is the other user's.
  xls::bytes::Bytes ForgedCopy() const { return CopyOfUpdate(planted, FileBytes(path)); }
  std::vector<Planted> Kinds() const {
    const xls::bytes::Bytes forged = ForgedCopy();
    const xls::bytes::Bytes decoy = planted;
    const std::string target = folder.File("decoy target.xls");
    return {
        {"another user's workbook", [=](const std::string& at) { return WriteFile(at, decoy); }},
        {"a copy right in every byte, readable by its owner alone",
         [=](const std::string& at) {
           return WriteFile(at, forged) && ::chmod(at.c_str(), 0600) == 0;
         }},
        {"an empty file", [](const std::string& at) { return WriteFile(at, {}); }},
        {"a text file",
         [](const std::string& at) {
           return WriteFile(at, {'h', 'i', '\n'});
         }},
        {"a link to another user's workbook",
         [=](const std::string& at) {
           return WriteFile(target, decoy) && ::symlink(target.c_str(), at.c_str()) == 0;
         }},
        {"a link to the workbook itself",
         [this](const std::string& at) { return ::symlink(path.c_str(), at.c_str()) == 0; }},
        {"a folder", [](const std::string& at) { return ::mkdir(at.c_str(), 0777) == 0; }},
        {"a named pipe", [](const std::string& at) { return ::mkfifo(at.c_str(), 0666) == 0; }},
    };
  }
  TempFolder folder;
  std::string path, other;
  xls::bytes::Bytes planted;
};

// Each kind at a copy's name, at the name copies had before they got letters of their own,
// and at a temporary name (old enough to be taken for abandoned): two saves, one over each
// name, each add one sheet, and every planted thing is as it was.
TEST_F(SharedFolder, NothingPlantedReachesTheWorkbookOrStopsTheSave) {
  SKIP_WITHOUT_ANOTHER_USER();
  for (std::size_t k = 0; k < Kinds().size(); ++k) {
    SetUp();  // a fresh workbook and nothing planted
    // Made for this workbook, its device and file number.
    const Planted kind = Kinds()[k];
    SCOPED_TRACE(kind.kind);
    const std::string bareCopyName = CopyName("").substr(0, CopyName("").size() - 1);
    const std::vector<std::string> names = {CopyName("AbC123"), bareCopyName,
                                            folder.File(".arvelle-Plant1")};
    for (const std::string& name : names) {
      ASSERT_TRUE(AsOtherUser([&] { return kind.make(name); })) << name;
      std::filesystem::last_write_time(
          name, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    }
    std::vector<FileState> before;
    for (const std::string& name : names) before.push_back(StateOf(name));
    EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), path), "");
    EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), other), "");
    EXPECT_EQ(SheetsIn(path), 3u);
    EXPECT_TRUE(std::filesystem::equivalent(path, other));
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_TRUE(StateOf(names[i]) == before[i]) << names[i];
  }
}

// The other user keeps swapping a decoy in and out of a copy's name while the owner saves
// again and again: no save reads it. Bounded in saves and time.
TEST_F(SharedFolder, ADecoySwappedInDuringSavesIsNeverRead) {
  SKIP_WITHOUT_ANOTHER_USER();
  const std::string copyName = CopyName("Swap01"), hidden = folder.File("decoy");
  const xls::bytes::Bytes forged = ForgedCopy();
  const OtherUser user = *Nobody();
  const pid_t swapper = ::fork();
  if (swapper == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
        ::setresuid(user.uid, user.uid, user.uid) != 0 || !WriteFile(hidden, forged) ||
        ::chmod(hidden.c_str(), 0600) != 0)
      ::_exit(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      ::rename(hidden.c_str(), copyName.c_str());
      ::rename(copyName.c_str(), hidden.c_str());
    }
    ::_exit(0);
  }
  constexpr std::size_t kSaves = 10;
  for (std::size_t i = 0; i < kSaves; ++i)
    EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), i % 2 ? path : other), "");
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  EXPECT_EQ(SheetsIn(path), 1 + kSaves);
  EXPECT_TRUE(std::filesystem::equivalent(path, other));
}

// An update cut short leaves a genuine copy; the user deletes the workbook, and a new one
// gets its file number. The copy is ours, whole and made for that number, but the new
// workbook holds nothing of the update: it keeps its own sheets, and the copy stays.
// The same copy is put back into a workbook that its update left half written.
TEST_F(SharedFolder, ACopyIsPutBackOnlyIntoTheStateItsUpdateLeft) {
  const std::string elsewhere = folder.File("two sheets.xls");
  ExportSample(SampleNamed("bolts_4"), elsewhere);
  ExportSample(SampleNamed("bolts_7"), elsewhere);
  const xls::bytes::Bytes twoSheets = FileBytes(elsewhere);
  std::filesystem::remove(elsewhere);
  const xls::bytes::Bytes copy = CopyOfUpdate(planted, twoSheets);
  const std::string reused = CopyName("Reuse1");
  WriteFile(reused, copy);
  ::chmod(reused.c_str(), 0600);
  EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), path), "");
  EXPECT_EQ(SheetsIn(path), 2u);
  EXPECT_EQ(FileBytes(reused), copy);

  SetUp();
  const xls::bytes::Bytes old = FileBytes(path);
  const std::string genuine = CopyName("Half01");
  WriteFile(genuine, CopyOfUpdate(old, planted));
  {
    std::fstream workbook(path, std::ios::binary | std::ios::in | std::ios::out);
    workbook.write(reinterpret_cast<const char*>(planted.data()), 5000);
  }
  // Readable by others, it is no copy of ours: the half-written workbook is refused.
  ::chmod(genuine.c_str(), 0644);
  EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), path), "The file \"" + path + "\" is invalid");
  ::chmod(genuine.c_str(), 0600);
  EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), path), "");
  EXPECT_EQ(SheetsIn(path), 2u);
  EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"results.xls", "other name.xls"}));
}

// Sees, at the names given, a regular file where a symbolic link stands: as a look taken
// just before another user swapped the link in. Records every open that went through a link.
class LinkSwappedInAfterTheLook final : public xls::file::ForwardingSystemCalls {
 public:
  explicit LinkSwappedInAfterTheLook(std::vector<std::string> names) : names_(std::move(names)) {}
  std::vector<std::string> followed;
  bool InfoOfEntry(const std::string& path, xls::file::FileInfo& info) override {
    if (std::find(names_.begin(), names_.end(), path) != names_.end())
      return ForwardingSystemCalls::InfoOfPath(path, info);
    return ForwardingSystemCalls::InfoOfEntry(path, info);
  }
  int OpenForReading(const std::string& path) override {
    Watch(path);
    return ForwardingSystemCalls::OpenForReading(path);
  }
  int OpenEntryForReading(const std::string& path) override {
    const int fd = ForwardingSystemCalls::OpenEntryForReading(path);
    if (fd >= 0) Watch(path);
    return fd;
  }

 private:
  void Watch(const std::string& path) {
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path)))
      followed.push_back(path);
  }
  std::vector<std::string> names_;
};

// A link at a copy's name or a temporary's name is never followed to what it names (a
// device may act on being opened), even when it was swapped in after the save looked.
TEST_F(SharedFolder, ALinkSwappedInAfterTheLookIsNeverOpened) {
  // An old, private file of the user's, so that a look through the link passes the checks
  // that come before the open.
  const std::string target = folder.File("target");
  ASSERT_TRUE(WriteFile(target, planted));
  ::chmod(target.c_str(), 0600);
  std::filesystem::last_write_time(
      target, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  const std::vector<std::string> links = {CopyName("Link01"), folder.File(".arvelle-Link01")};
  for (const std::string& link : links) ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  LinkSwappedInAfterTheLook calls(links);
  xls::file::ReplaceFile(path, planted, calls);
  EXPECT_EQ(calls.followed, std::vector<std::string>{});
  EXPECT_EQ(SheetsIn(other), 3u);
  for (const std::string& link : links) EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
}

// Records, as each file of a save is made, whether another user could open it then: a
// reader let in while the file is empty keeps reading whatever is written to it later.
class WatchesNewFiles final : public xls::file::ForwardingSystemCalls {
 public:
  struct Made {
    std::string name;
    unsigned mode;
    bool openToOthers;
  };
  std::vector<Made> made;
  int CreateTemporary(std::string& pattern, xls::file::NewFileAccess access) override {
    const int fd = ForwardingSystemCalls::CreateTemporary(pattern, access);
    struct stat info {};
    ::fstat(fd, &info);
    const std::string path = pattern;
    made.push_back({std::filesystem::path(pattern).filename().string(), info.st_mode & 07777u,
                    Nobody() && AsOtherUser([&] { return CanOpenForReading(path); })});
    return fd;
  }
};

TEST_F(SharedFolder, TheFilesOfASaveOverAPrivateWorkbookAreNeverOpenToOthers) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "written over in place, with a copy" : "replaced by a new file");
    if (!linked) std::filesystem::remove(other);
    WatchesNewFiles calls;
    xls::file::ReplaceFile(path, planted, calls);
    ASSERT_EQ(calls.made.size(), linked ? 1u : 1u);
    for (const auto& file : calls.made) {
      EXPECT_EQ(file.mode, 0600u) << file.name;
      EXPECT_FALSE(file.openToOthers) << file.name;
    }
    EXPECT_EQ(Stat(path).st_mode & 07777u, 0600u);
  }
}

// Where a save of the workbook over both its names is killed.
enum class KilledAt {
  WritingTheCopy,
  BeforeTheUpdate,
  InTheUpdate,
  BeforeTheCut,
  BeforeTheCopyGoes
};

// Kills its own process (as kill -9 would) when the update reaches `at`.
class KillsTheUpdate final : public xls::file::ForwardingSystemCalls {
 public:
  explicit KillsTheUpdate(KilledAt at) : at_(at) {}
  int CreateTemporary(std::string& pattern, xls::file::NewFileAccess access) override {
    const int fd = ForwardingSystemCalls::CreateTemporary(pattern, access);
    if (pattern.find(".arvelle-copy-") != std::string::npos) copy_ = fd;
    return fd;
  }
  int OpenForUpdate(const std::string& path) override {
    KillAt(KilledAt::BeforeTheUpdate);
    return updating_ = ForwardingSystemCalls::OpenForUpdate(path);
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    if (fd == updating_ && writes_++ == 1) KillAt(KilledAt::InTheUpdate);
    const long written = ForwardingSystemCalls::Write(fd, data, size);
    if (fd == copy_) KillAt(KilledAt::WritingTheCopy);
    return written;
  }
  int Truncate(int fd, std::uint64_t size) override {
    if (fd == updating_) KillAt(KilledAt::BeforeTheCut);
    return ForwardingSystemCalls::Truncate(fd, size);
  }
  int Remove(const std::string& path) override {
    if (path.find(".arvelle-copy-") != std::string::npos) KillAt(KilledAt::BeforeTheCopyGoes);
    return ForwardingSystemCalls::Remove(path);
  }

 private:
  void KillAt(KilledAt at) const {
    if (at == at_) ::raise(SIGKILL);
  }
  KilledAt at_;
  int copy_ = -1, updating_ = -1, writes_ = 0;
};

// kill -9 at each step of an update in place, to a longer and to a shorter content: the
// next save puts the old content back and adds its sheet, and what the killed save left
// was never open to another user.
TEST_F(SharedFolder, AKilledUpdateIsPutRightByTheNextSave) {
  const struct {
    KilledAt at;
    const char* name;
  } moments[] = {{KilledAt::WritingTheCopy, "writing the copy"},
                 {KilledAt::BeforeTheUpdate, "before the update"},
                 {KilledAt::InTheUpdate, "in the update"},
                 {KilledAt::BeforeTheCut, "before the file is cut to its size"},
                 {KilledAt::BeforeTheCopyGoes, "before the copy is removed"}};
  for (const bool longer : {true, false}) {
    for (const auto& moment : moments) {
      SCOPED_TRACE(std::string(moment.name) +
                   (longer ? ", to a longer content" : ", to a shorter one"));
      SetUp();
      const xls::bytes::Bytes oneSheet = FileBytes(path);
      if (!longer) WriteFile(path, planted);  // three sheets, over both names
      const std::size_t sheets = SheetsIn(path);
      const pid_t child = ::fork();
      if (child == 0) {
        try {
          KillsTheUpdate calls(moment.at);
          xls::file::ReplaceFile(path, longer ? planted : oneSheet, calls);
        } catch (...) {
        }
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      for (const std::string& name : FilesIn(folder.Path())) {
        if (name == "results.xls" || name == "other name.xls") continue;
        EXPECT_EQ(Stat(folder.File(name)).st_mode & 077u, 0u) << name;
        const std::string left = folder.File(name);
        if (Nobody()) {
          EXPECT_FALSE(AsOtherUser([&] { return CanOpenForReading(left); })) << name;
        }
      }
      EXPECT_EQ(MessageOfSave(SampleNamed("bolts_7"), other), "");
      EXPECT_EQ(SheetsIn(path), sheets + 1);
      EXPECT_TRUE(std::filesystem::equivalent(path, other));
      // Only a copy that was never whole stays, left alone.
      EXPECT_EQ(FilesIn(folder.Path()).size(), moment.at == KilledAt::WritingTheCopy ? 3u : 2u);
    }
  }
}

}  // namespace
}  // namespace arvelle::test
