// The file layer's system calls on POSIX systems (Linux for the no-replace rename and the
// extended attributes).
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "system_calls.h"

namespace arvelle::xls::file {
namespace {

FileInfo InfoOfStat(const struct stat& s) {
  FileInfo info;
  info.isFolder = S_ISDIR(s.st_mode);
  info.isRegular = S_ISREG(s.st_mode);
  info.isLink = S_ISLNK(s.st_mode);
  info.size = static_cast<std::uint64_t>(s.st_size);
  info.permissions = s.st_mode & 07777;
  info.owner = s.st_uid;
  info.group = s.st_gid;
  info.device = static_cast<std::uint64_t>(s.st_dev);
  info.fileNumber = static_cast<std::uint64_t>(s.st_ino);
  info.links = static_cast<std::uint64_t>(s.st_nlink);
  info.modifiedNs = static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1'000'000'000 +
                    static_cast<std::int64_t>(s.st_mtim.tv_nsec);
  return info;
}

// The attribute that holds a file's access control list, and the prefix of the attributes
// that belong to the file's users (as opposed to the system's or security modules').
constexpr std::string_view kAccessList = "system.posix_acl_access";
constexpr std::string_view kUserPrefix = "user.";

// A file system without extended attributes has none to carry over.
bool NoAttributesHere(int error) { return error == ENOTSUP || error == ENOSYS; }

// The names of the extended attributes of `fd`, each ending in a zero byte.
bool AttributeNames(int fd, std::vector<char>& names) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return NoAttributesHere(errno) ? (names.clear(), true) : false;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: the list grew meanwhile
  }
}

int CopyAttribute(int from, int to, const char* name) {
  for (;;) {
    const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
    if (size < 0) return errno == ENODATA ? 0 : -1;  // removed meanwhile
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return errno == ENODATA ? 0 : -1;
    return ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
  }
}

class PosixSystemCalls final : public SystemCalls {
 public:
  int OpenForReading(const std::string& path) override {
    // O_NONBLOCK: a named pipe in place of the file must not leave the save waiting for a
    // writer; reading a regular file is not affected by it.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  int OpenEntryForReading(const std::string& path) override {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  }
  int OpenForUpdate(const std::string& path) override {
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  }
  // Unlike mkstemp, a file for a new workbook is made with the permissions the user's mask
  // gives a new file, which the workbook keeps. One that will hold an existing file's
  // content is the owner's alone from its first byte: permissions are checked when a file
  // is opened, so a reader let in while it was still empty could read all that follows.
  int CreateTemporary(std::string& pattern, NewFileAccess access) override {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kSuffix = 6;
    if (pattern.size() < kSuffix || !pattern.ends_with("XXXXXX")) {
      errno = EINVAL;
      return -1;
    }
    thread_local std::mt19937_64 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      for (std::size_t i = pattern.size() - kSuffix; i < pattern.size(); ++i)
        pattern[i] = kLetters[pick(random)];
      const mode_t mode = access == NewFileAccess::OwnerOnly ? 0600 : 0666;
      const int fd = ::open(pattern.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
  }
  int OpenFolder(const std::string& folder) override {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  long Read(int fd, std::uint8_t* data, std::size_t size) override {
    return static_cast<long>(::read(fd, data, size));
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    return static_cast<long>(::write(fd, data, size));
  }
  int Truncate(int fd, std::uint64_t size) override {
    return ::ftruncate(fd, static_cast<off_t>(size));
  }
  int Sync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  bool InfoOf(int fd, FileInfo& info) override {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return false;
    info = InfoOfStat(s);
    return true;
  }
  // flock rather than fcntl locks: it works on a descriptor opened for reading, and a lock
  // belongs to the open file, so two opens within one process exclude each other too.
  int TryLock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB); }
  int CopyMetadata(int from, int to) override {
    struct stat like {};
    if (::fstat(from, &like) != 0) return -1;
    // The owner first: giving a file away clears its set-user and set-group bits, which
    // the permission bits then restore.
    if ((like.st_uid != ::geteuid() || like.st_gid != ::getegid()) &&
        ::fchown(to, like.st_uid, like.st_gid) != 0 && errno != EPERM)
      return -1;
    if (::fchmod(to, like.st_mode & 07777) != 0) return -1;
    std::vector<char> names;
    if (!AttributeNames(from, names)) return -1;
    for (std::size_t at = 0; at < names.size();) {
      const std::string_view name(names.data() + at);
      at += name.size() + 1;
      // The access list after the mode: it carries the group bits as its mask.
      if ((name == kAccessList || name.starts_with(kUserPrefix)) &&
          CopyAttribute(from, to, name.data()) != 0 && !NoAttributesHere(errno))
        return -1;
    }
    return 0;
  }
  bool InfoOfPath(const std::string& path, FileInfo& info) override {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) return false;
    info = InfoOfStat(s);
    return true;
  }
  bool InfoOfEntry(const std::string& path, FileInfo& info) override {
    struct stat s {};
    if (::lstat(path.c_str(), &s) != 0) return false;
    info = InfoOfStat(s);
    return true;
  }
  bool MayWrite(const std::string& path) override {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) return false;
    return ::access(path.c_str(), S_ISDIR(s.st_mode) ? W_OK | X_OK : W_OK) == 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int MoveNoReplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // File systems without the no-replace rename: a second name made only where none is,
    // then the first one taken away.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
  }
  int Remove(const std::string& path) override { return ::unlink(path.c_str()); }
  bool BelongsToUser(const FileInfo& info) override { return info.owner == ::geteuid(); }
  bool HiddenFromOthers(const FileInfo& info) override { return (info.permissions & 077) == 0; }
};

}  // namespace

SystemCalls& HostSystemCalls() {
  static PosixSystemCalls calls;
  return calls;
}

}  // namespace arvelle::xls::file
